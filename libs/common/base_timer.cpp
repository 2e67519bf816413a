#include "libs/common/base_timer.h"

namespace tt::fw {

base_timer::base_timer(QObject* parent) : FoundationWrapper<QTimer>(parent)
{
    connect(this, &QTimer::timeout, this, [this] { guard(QStringLiteral("Timer"), [this] { Timer(); }); });
}

} // namespace tt::fw
