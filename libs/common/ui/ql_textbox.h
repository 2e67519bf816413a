#pragma once

#include "libs/common/ui/WidgetResizeTarget.h"
#include "libs/common/ui/base_textbox.h"
#include "libs/common/ui/ql_form.h"

namespace tt::fw {

// base_textbox that registers itself for resizing in the ql_form holding it.
class ql_textbox : public base_textbox
{
    Q_OBJECT
public:
    using base_textbox::base_textbox;
    bool ilMandatory = false;    // must hold a value before a data-entry window saves
    bool FirstEditField = false; // focused first by a data-entry window

    bool Init() override
    {
        if (!base_textbox::Init())
            return false;
        std::vector<std::unique_ptr<ResizeTarget>> targets;
        targets.push_back(std::make_unique<WidgetResizeTarget>(this));
        ql_form::registerControl(this, *this, std::move(targets));
        return true;
    }
};

} // namespace tt::fw
