#pragma once

#include "libs/common/ui/WidgetResizeTarget.h"
#include "libs/common/ui/base_grid.h"
#include "libs/common/ui/ql_form.h"

#include <QAbstractItemModel>

namespace tt::fw {

// base_grid that registers itself, then each of its columns, for resizing in the ql_form holding it.
class ql_grid : public base_grid
{
    Q_OBJECT
public:
    using base_grid::base_grid;

    bool Init() override
    {
        if (!base_grid::Init())
            return false;
        std::vector<std::unique_ptr<ResizeTarget>> targets;
        targets.push_back(std::make_unique<WidgetResizeTarget>(this));
        for (int c = 0; model() && c < model()->columnCount(); ++c)
            targets.push_back(std::make_unique<GridColumnResizeTarget>(this, c));
        ql_form::registerControl(this, *this, std::move(targets));
        return true;
    }
};

} // namespace tt::fw
