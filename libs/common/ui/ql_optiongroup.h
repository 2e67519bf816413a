#pragma once

#include "libs/common/ui/ResizableControl.h"
#include "libs/common/ui/base_optiongroup.h"

namespace tt::fw {

// base_optiongroup that registers itself for resizing in the ql_form holding it.
class ql_optiongroup : public ResizableControl<base_optiongroup>
{
    Q_OBJECT
public:
    using ResizableControl::ResizableControl;
};

} // namespace tt::fw
