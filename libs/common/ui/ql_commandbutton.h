#pragma once

#include "libs/common/ui/WidgetResizeTarget.h"
#include "libs/common/ui/base_commandbutton.h"
#include "libs/common/ui/ql_form.h"

namespace tt::fw {

// base_commandbutton that registers itself for resizing in the ql_form holding it.
class ql_commandbutton : public base_commandbutton
{
    Q_OBJECT
public:
    using base_commandbutton::base_commandbutton;

    bool Init() override
    {
        if (!base_commandbutton::Init())
            return false;
        std::vector<std::unique_ptr<ResizeTarget>> targets;
        targets.push_back(std::make_unique<WidgetResizeTarget>(this));
        ql_form::registerControl(this, *this, std::move(targets));
        return true;
    }
};

} // namespace tt::fw
