#pragma once

#include "libs/common/ui/ResizableControl.h"
#include "libs/common/ui/base_spinner.h"

namespace tt::fw {

// base_spinner that registers itself for resizing in the ql_form holding it.
class ql_spinner : public ResizableControl<base_spinner>
{
    Q_OBJECT
public:
    using ResizableControl::ResizableControl;
};

} // namespace tt::fw
