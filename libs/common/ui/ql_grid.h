#pragma once

#include "libs/common/ui/ResizableControl.h"
#include "libs/common/ui/base_grid.h"

#include <QAbstractItemModel>

namespace tt::fw {

// base_grid that registers itself, then each of its columns, for resizing in the ql_form holding it.
class ql_grid : public ResizableControl<base_grid>
{
    Q_OBJECT
public:
    using ResizableControl::ResizableControl;

protected:
    std::vector<std::unique_ptr<ResizeTarget>> resizeTargets() override
    {
        std::vector<std::unique_ptr<ResizeTarget>> targets = ResizableControl::resizeTargets();
        for (int c = 0; model() && c < model()->columnCount(); ++c)
            targets.push_back(std::make_unique<GridColumnResizeTarget>(this, c));
        return targets;
    }
};

} // namespace tt::fw
