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

    // Run after every change of where the toolbar is: -1 floating, 0 top, 1 left, 2 right,
    // 3 bottom edge of its window.
    virtual void AfterDock(int dockPosition) { (void)dockPosition; }
};

} // namespace tt::fw
