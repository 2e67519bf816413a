#pragma once

#include "libs/common/ui/ResizableControl.h"
#include "libs/common/ui/base_listbox.h"

namespace tt::fw {

// base_listbox that registers itself for resizing in the ql_form holding it.
class ql_listbox : public ResizableControl<base_listbox>
{
    Q_OBJECT
public:
    using ResizableControl::ResizableControl;
};

} // namespace tt::fw
