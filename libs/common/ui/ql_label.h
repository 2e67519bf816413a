#pragma once

#include "libs/common/ui/ResizableControl.h"
#include "libs/common/ui/base_label.h"

namespace tt::fw {

// base_label that registers itself for resizing in the ql_form holding it.
class ql_label : public ResizableControl<base_label>
{
    Q_OBJECT
public:
    using ResizableControl::ResizableControl;
};

} // namespace tt::fw
