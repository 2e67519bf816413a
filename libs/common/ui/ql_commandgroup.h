#pragma once

#include "libs/common/ui/ResizableControl.h"
#include "libs/common/ui/base_commandgroup.h"

#include <QPushButton>

namespace tt::fw {

// base_commandgroup that registers itself, then each of its buttons, for resizing in the ql_form holding it.
class ql_commandgroup : public ResizableControl<base_commandgroup>
{
    Q_OBJECT
public:
    using ResizableControl::ResizableControl;

protected:
    std::vector<std::unique_ptr<ResizeTarget>> resizeTargets() override
    {
        std::vector<std::unique_ptr<ResizeTarget>> targets = ResizableControl::resizeTargets();
        for (int i = 1; i <= ButtonCount(); ++i)
            targets.push_back(std::make_unique<WidgetResizeTarget>(Buttons(i)));
        return targets;
    }
};

} // namespace tt::fw
