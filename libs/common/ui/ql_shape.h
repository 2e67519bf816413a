#pragma once

#include "libs/common/ui/ResizableControl.h"
#include "libs/common/ui/base_shape.h"

namespace tt::fw {

// base_shape that registers itself for resizing in the ql_form holding it.
class ql_shape : public ResizableControl<base_shape>
{
    Q_OBJECT
public:
    using ResizableControl::ResizableControl;
};

} // namespace tt::fw
