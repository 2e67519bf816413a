#pragma once

#include "libs/common/ui/ResizableControl.h"
#include "libs/common/ui/base_line.h"

namespace tt::fw {

// base_line that registers itself for resizing in the ql_form holding it.
class ql_line : public ResizableControl<base_line>
{
    Q_OBJECT
public:
    using ResizableControl::ResizableControl;
};

} // namespace tt::fw
