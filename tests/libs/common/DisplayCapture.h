#pragma once

#include "libs/common/ErrorCommand.h"

#include <QStringList>

namespace tt::test {

// Collects what reaches the default error display while it lives.
struct DisplayCapture
{
    QStringList shown;
    fw::ErrorDisplay previous = fw::setDefaultErrorDisplay([this](const QString& t) { shown << t; });
    ~DisplayCapture() { fw::setDefaultErrorDisplay(previous); }
    DisplayCapture() = default;
    DisplayCapture(const DisplayCapture&) = delete;
    DisplayCapture& operator=(const DisplayCapture&) = delete;
};

} // namespace tt::test
