#pragma once

#include "libs/common/ui/WidgetResizeTarget.h"
#include "libs/common/ui/base_optionbutton.h"
#include "libs/common/ui/ql_form.h"

namespace tt::fw {

// base_optionbutton that registers itself for resizing in the ql_form holding it.
class ql_optionbutton : public base_optionbutton
{
    Q_OBJECT
public:
    using base_optionbutton::base_optionbutton;

    bool Init() override
    {
        if (!base_optionbutton::Init())
            return false;
        std::vector<std::unique_ptr<ResizeTarget>> targets;
        targets.push_back(std::make_unique<WidgetResizeTarget>(this));
        ql_form::registerControl(this, *this, std::move(targets));
        return true;
    }
};

} // namespace tt::fw
