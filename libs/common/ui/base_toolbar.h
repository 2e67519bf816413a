#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QToolBar>

namespace tt::fw {

// The framework's toolbar.
class base_toolbar : public FoundationWrapper<QToolBar>
{
    Q_OBJECT
public:
    explicit base_toolbar(QWidget* parent = nullptr) : FoundationWrapper<QToolBar>(parent)
    {
        setWindowTitle(QStringLiteral("Toolbar1"));
    }
};

} // namespace tt::fw
