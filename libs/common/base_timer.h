#pragma once

#include "libs/common/FoundationWrapper.h"

#include <QTimer>

namespace tt::fw {

// The framework's timer: Timer() runs at each time-out. It runs only while Enabled with an
// Interval (milliseconds) above 0; an Interval of 0 stops it, and it starts again when one
// above 0 is set while it is enabled.
class base_timer : public FoundationWrapper<QTimer>
{
    Q_OBJECT
public:
    explicit base_timer(QObject* parent = nullptr);

    // The timer event; does nothing here.
    virtual void Timer() {}

    int Interval() const { return m_interval; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

private:
    void apply();

    int m_interval = 0;
    bool m_enabled = true;
};

} // namespace tt::fw
