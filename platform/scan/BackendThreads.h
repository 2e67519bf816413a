#pragma once

#include <sys/types.h>

#include <chrono>
#include <set>

namespace tt::scan {

// The threads a scanner backend starts for one scan. SANE's thread helper stops a backend's
// reading thread by cancelling it asynchronously, at whatever instruction it has reached:
// caught inside malloc or stdio, it leaves their locks taken and the process hangs later, in
// another thread or at exit. A thread that has ended, or waits for data in a system call such
// as a pipe write, is safe to cancel; a running one, or one waiting for a lock or a file, is not.
class BackendThreads
{
public:
    // Notes the threads alive now; the ones that appear later are the backend's.
    BackendThreads();

    // Waits until each thread started since construction has ended: one that has handed over
    // its frame ends by itself, through code (freeing memory, loading the unwinder) that must
    // not be cut short. False after the limit: a thread that stays is left to the library.
    bool waitUntilEnded(std::chrono::milliseconds limit) const;

    // Waits until each such thread has ended or sleeps in a wait for data or time (a write to
    // a full pipe, a read, a poll, a sleep), as a reading thread does once the scan failed and
    // nobody drains it. False after the limit.
    bool waitUntilParked(std::chrono::milliseconds limit) const;

private:
    enum class Rest { Ended, Parked };
    bool waitUntil(Rest rest, std::chrono::milliseconds limit) const;

    std::set<pid_t> m_before;
};

} // namespace tt::scan
