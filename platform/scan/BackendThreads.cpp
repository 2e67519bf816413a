#include "BackendThreads.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <string>
#include <thread>

namespace tt::scan {

namespace {

struct CloseDir
{
    void operator()(DIR* d) const { closedir(d); }
};

struct CloseFile
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::set<pid_t> threadIds()
{
    std::set<pid_t> ids;
    const std::unique_ptr<DIR, CloseDir> dir(opendir("/proc/self/task"));
    if (!dir)
        return ids;
    while (const dirent* entry = readdir(dir.get())) {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0')
            ids.insert(pid_t(id));
    }
    return ids;
}

// The first line of one of the thread's /proc files; empty once the thread has gone.
std::string firstLine(pid_t id, const char* file)
{
    const std::string path = "/proc/self/task/" + std::to_string(id) + "/" + file;
    const std::unique_ptr<std::FILE, CloseFile> f(std::fopen(path.c_str(), "re"));
    if (!f)
        return {};
    char line[512];
    if (!std::fgets(line, sizeof line, f.get()))
        return {};
    return line;
}

// The system calls a thread sleeps in while it waits for data or time, and holds no lock.
bool waitsForData(long call)
{
    switch (call) {
    case SYS_read:
    case SYS_write:
    case SYS_ppoll:
    case SYS_pselect6:
    case SYS_clock_nanosleep:
#ifdef SYS_poll
    case SYS_poll:
#endif
#ifdef SYS_select
    case SYS_select:
#endif
#ifdef SYS_nanosleep
    case SYS_nanosleep:
#endif
        return true;
    default:
        return false;
    }
}

enum class State { Gone, Parked, Busy };

State stateOf(pid_t id)
{
    // "tid (name) S ...": the state follows the last parenthesis, since a name may hold one.
    const std::string stat = firstLine(id, "stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
        return State::Gone;
    const char state = stat[close + 2];
    if (state == 'Z' || state == 'X')
        return State::Gone;
    if (state != 'S') // running, or in an uninterruptible wait such as a file read
        return State::Busy;
    // The system call it sleeps in: a number, or "running" when it has just woken.
    const std::string call = firstLine(id, "syscall");
    if (call.empty())
        return State::Gone;
    char* end = nullptr;
    const long number = std::strtol(call.c_str(), &end, 10);
    return end != call.c_str() && waitsForData(number) ? State::Parked : State::Busy;
}

} // namespace

BackendThreads::BackendThreads() : m_before(threadIds()) {}

bool BackendThreads::waitUntilEnded(std::chrono::milliseconds limit) const
{
    return waitUntil(Rest::Ended, limit);
}

bool BackendThreads::waitUntilParked(std::chrono::milliseconds limit) const
{
    return waitUntil(Rest::Parked, limit);
}

bool BackendThreads::waitUntil(Rest rest, std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const pid_t self = pid_t(syscall(SYS_gettid));
    // A thread counts as parked when it is seen so twice in a row, not in passing.
    int restingRounds = 0;
    for (;;) {
        bool resting = true;
        for (const pid_t id : threadIds()) {
            if (id == self || m_before.count(id))
                continue;
            const State state = stateOf(id);
            if (state == State::Busy || (state == State::Parked && rest == Rest::Ended)) {
                resting = false;
                break;
            }
        }
        restingRounds = resting ? restingRounds + 1 : 0;
        if (restingRounds >= 2)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace tt::scan
