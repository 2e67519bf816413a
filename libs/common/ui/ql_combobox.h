#pragma once

#include "libs/common/ui/ResizableControl.h"
#include "libs/common/ui/base_combobox.h"

namespace tt::fw {

// base_combobox that registers itself for resizing in the ql_form holding it.
class ql_combobox : public ResizableControl<base_combobox>
{
    Q_OBJECT
public:
    using ResizableControl::ResizableControl;
};

} // namespace tt::fw
