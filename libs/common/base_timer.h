#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QTimer>

namespace tt::fw {

// The framework's timer: Timer() runs at each time-out of the QTimer (interval in
// milliseconds, started and stopped as a QTimer).
class base_timer : public FoundationWrapper<QTimer>
{
    Q_OBJECT
public:
    explicit base_timer(QObject* parent = nullptr);

    // The timer event; does nothing here.
    virtual void Timer() {}
};

} // namespace tt::fw
