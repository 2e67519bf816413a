#pragma once

#include "libs/common/ui/ResizableControl.h"
#include "libs/common/ui/base_checkbox.h"

namespace tt::fw {

// base_checkbox that registers itself for resizing in the ql_form holding it.
class ql_checkbox : public ResizableControl<base_checkbox>
{
    Q_OBJECT
public:
    using ResizableControl::ResizableControl;
};

} // namespace tt::fw
