#pragma once

#include "platform/os/Clock.h"

#include <chrono>

namespace tt::serial {

// The serial library's millisecond pause, which the session programs pace their steps
// with: it waits through the installed clock, so windows keep painting and tests pass at
// once. The rest of the library comes with the dial-up sessions.
inline void mspause(int milliseconds)
{
    if (milliseconds > 0)
        os::clock().pause(std::chrono::milliseconds(milliseconds));
}

} // namespace tt::serial
