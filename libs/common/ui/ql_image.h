#pragma once

#include "libs/common/ui/ResizableControl.h"
#include "libs/common/ui/base_image.h"

namespace tt::fw {

// base_image that registers itself for resizing in the ql_form holding it.
class ql_image : public ResizableControl<base_image>
{
    Q_OBJECT
public:
    using ResizableControl::ResizableControl;
};

} // namespace tt::fw
