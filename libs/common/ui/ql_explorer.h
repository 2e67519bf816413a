#pragma once

#include "libs/common/ui/ResizableControl.h"
#include "libs/common/ui/base_explorer.h"

namespace tt::fw {

// base_explorer that registers itself for resizing in the ql_form holding it.
class ql_explorer : public ResizableControl<base_explorer>
{
    Q_OBJECT
public:
    using ResizableControl::ResizableControl;
};

} // namespace tt::fw
