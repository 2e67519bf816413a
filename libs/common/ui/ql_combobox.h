#pragma once

#include "libs/common/ui/WidgetResizeTarget.h"
#include "libs/common/ui/base_combobox.h"
#include "libs/common/ui/ql_form.h"

namespace tt::fw {

// base_combobox that registers itself for resizing in the ql_form holding it.
class ql_combobox : public base_combobox
{
    Q_OBJECT
public:
    using base_combobox::base_combobox;

    bool Init() override
    {
        if (!base_combobox::Init())
            return false;
        std::vector<std::unique_ptr<ResizeTarget>> targets;
        targets.push_back(std::make_unique<WidgetResizeTarget>(this));
        ql_form::registerControl(this, *this, std::move(targets));
        return true;
    }
};

} // namespace tt::fw
