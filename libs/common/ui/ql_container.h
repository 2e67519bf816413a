#pragma once

#include "libs/common/ui/ResizableControl.h"
#include "libs/common/ui/base_container.h"

namespace tt::fw {

// base_container that registers itself for resizing in the ql_form holding it.
class ql_container : public ResizableControl<base_container>
{
    Q_OBJECT
public:
    using ResizableControl::ResizableControl;
};

} // namespace tt::fw
