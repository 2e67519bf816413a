#pragma once

#include "libs/common/ui/WidgetResizeTarget.h"
#include "libs/common/ui/base_listbox.h"
#include "libs/common/ui/ql_form.h"

namespace tt::fw {

// base_listbox that registers itself for resizing in the ql_form holding it.
class ql_listbox : public base_listbox
{
    Q_OBJECT
public:
    using base_listbox::base_listbox;

    bool Init() override
    {
        if (!base_listbox::Init())
            return false;
        std::vector<std::unique_ptr<ResizeTarget>> targets;
        targets.push_back(std::make_unique<WidgetResizeTarget>(this));
        ql_form::registerControl(this, *this, std::move(targets));
        return true;
    }
};

} // namespace tt::fw
