#pragma once

#include "libs/common/ui/WidgetResizeTarget.h"
#include "libs/common/ui/base_checkbox.h"
#include "libs/common/ui/ql_form.h"

namespace tt::fw {

// base_checkbox that registers itself for resizing in the ql_form holding it.
class ql_checkbox : public base_checkbox
{
    Q_OBJECT
public:
    using base_checkbox::base_checkbox;

    bool Init() override
    {
        if (!base_checkbox::Init())
            return false;
        std::vector<std::unique_ptr<ResizeTarget>> targets;
        targets.push_back(std::make_unique<WidgetResizeTarget>(this));
        ql_form::registerControl(this, *this, std::move(targets));
        return true;
    }
};

} // namespace tt::fw
