#include "libs/common/base_timer.h"

namespace tt::fw {

base_timer::base_timer(QObject* parent) : FoundationWrapper<QTimer>(parent)
{
    connect(this, &QTimer::timeout, this, [this] { guard(QStringLiteral("Timer"), [this] { Timer(); }); });
}

void base_timer::SetInterval(int milliseconds)
{
    m_interval = milliseconds;
    apply();
}

void base_timer::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    apply();
}

void base_timer::apply()
{
    if (m_enabled && m_interval > 0)
        start(m_interval);
    else
        stop();
}

} // namespace tt::fw
