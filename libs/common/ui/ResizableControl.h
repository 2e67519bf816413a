#pragma once

#include "libs/common/ui/WidgetResizeTarget.h"
#include "libs/common/ui/ql_form.h"

#include <memory>
#include <vector>

namespace tt::fw {

// A framework control that registers itself for resizing in the ql_form holding it, once its
// own initialisation has succeeded. The ql_ controls derive from it; one with parts of its
// own (a grid's columns, a page frame's pages) says what to register in resizeTargets().
template <class BaseControl> class ResizableControl : public BaseControl
{
public:
    using BaseControl::BaseControl;

    bool Init() override
    {
        if (!BaseControl::Init())
            return false;
        ql_form::registerControl(this, *this, resizeTargets());
        return true;
    }

protected:
    // What the registration holds, in order: the control itself.
    virtual std::vector<std::unique_ptr<ResizeTarget>> resizeTargets()
    {
        std::vector<std::unique_ptr<ResizeTarget>> targets;
        targets.push_back(std::make_unique<WidgetResizeTarget>(this));
        return targets;
    }
};

} // namespace tt::fw
