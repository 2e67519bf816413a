#pragma once

#include "libs/common/ui/ResizableControl.h"
#include "libs/common/ui/base_pageframe.h"

namespace tt::fw {

// base_pageframe that registers each of its pages, then itself, for resizing in the ql_form holding it.
class ql_pageframe : public ResizableControl<base_pageframe>
{
    Q_OBJECT
public:
    using ResizableControl::ResizableControl;

protected:
    std::vector<std::unique_ptr<ResizeTarget>> resizeTargets() override
    {
        std::vector<std::unique_ptr<ResizeTarget>> targets;
        for (int i = 1; i <= PageCount(); ++i)
            targets.push_back(std::make_unique<WidgetResizeTarget>(Pages(i)));
        targets.push_back(std::make_unique<WidgetResizeTarget>(this));
        return targets;
    }
};

} // namespace tt::fw
