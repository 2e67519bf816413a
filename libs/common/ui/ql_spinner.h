#pragma once

#include "libs/common/ui/WidgetResizeTarget.h"
#include "libs/common/ui/base_spinner.h"
#include "libs/common/ui/ql_form.h"

namespace tt::fw {

// base_spinner that registers itself for resizing in the ql_form holding it.
class ql_spinner : public base_spinner
{
    Q_OBJECT
public:
    using base_spinner::base_spinner;

    bool Init() override
    {
        if (!base_spinner::Init())
            return false;
        std::vector<std::unique_ptr<ResizeTarget>> targets;
        targets.push_back(std::make_unique<WidgetResizeTarget>(this));
        ql_form::registerControl(this, *this, std::move(targets));
        return true;
    }
};

} // namespace tt::fw
