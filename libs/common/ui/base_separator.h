#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QAction>

namespace tt::fw {

// The framework's toolbar separator.
class base_separator : public FoundationWrapper<QAction>
{
    Q_OBJECT
public:
    explicit base_separator(QObject* parent = nullptr) : FoundationWrapper<QAction>(parent)
    {
        setSeparator(true);
    }
};

} // namespace tt::fw
