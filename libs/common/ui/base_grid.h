#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QTableView>

namespace tt::fw {

// The framework's grid.
class base_grid : public FoundationWrapper<QTableView>
{
    Q_OBJECT
public:
    explicit base_grid(QWidget* parent = nullptr) : FoundationWrapper<QTableView>(parent) {}
};

} // namespace tt::fw
