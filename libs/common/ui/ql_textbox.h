#pragma once

#include "libs/common/ui/ResizableControl.h"
#include "libs/common/ui/base_textbox.h"

namespace tt::fw {

// base_textbox that registers itself for resizing in the ql_form holding it.
class ql_textbox : public ResizableControl<base_textbox>
{
    Q_OBJECT
public:
    using ResizableControl::ResizableControl;
    bool ilMandatory = false;    // must hold a value before a data-entry window saves
    bool FirstEditField = false; // focused first by a data-entry window
};

} // namespace tt::fw
