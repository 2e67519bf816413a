#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QObject>

namespace tt::fw {

// The framework's hyperlink object (non-visual).
class base_hyperlink : public FoundationWrapper<QObject>
{
    Q_OBJECT
public:
    explicit base_hyperlink(QObject* parent = nullptr) : FoundationWrapper<QObject>(parent) {}
};

} // namespace tt::fw
