#pragma once

#include "libs/common/ui/ResizableControl.h"
#include "libs/common/ui/base_editbox.h"

namespace tt::fw {

// base_editbox that registers itself for resizing in the ql_form holding it.
class ql_editbox : public ResizableControl<base_editbox>
{
    Q_OBJECT
public:
    using ResizableControl::ResizableControl;
};

} // namespace tt::fw
