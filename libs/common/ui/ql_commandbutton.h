#pragma once

#include "libs/common/ui/ResizableControl.h"
#include "libs/common/ui/base_commandbutton.h"

namespace tt::fw {

// base_commandbutton that registers itself for resizing in the ql_form holding it.
class ql_commandbutton : public ResizableControl<base_commandbutton>
{
    Q_OBJECT
public:
    using ResizableControl::ResizableControl;
};

} // namespace tt::fw
