#pragma once

#include "libs/common/ui/ResizableControl.h"
#include "libs/common/ui/base_optionbutton.h"

namespace tt::fw {

// base_optionbutton that registers itself for resizing in the ql_form holding it.
class ql_optionbutton : public ResizableControl<base_optionbutton>
{
    Q_OBJECT
public:
    using ResizableControl::ResizableControl;
};

} // namespace tt::fw
