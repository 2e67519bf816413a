#include "platform/os/FileLock.h"

#include "platform/os/UniqueFd.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace tt::os {

namespace {

// Lock files held by this process. flock() already keeps a second open file of the same
// process out on local disks, but where the file system emulates it with record locks (NFS)
// a process would get the lock twice; this set keeps the threads of one process in line.
struct ProcessLocks
{
    std::mutex mutex;
    std::condition_variable released;
    std::set<QString> paths;
};

ProcessLocks& processLocks()
{
    static ProcessLocks locks;
    return locks;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// The process slot and the locked descriptor; giving them up in this order on destruction.
struct FileLock::Held
{
    explicit Held(QString k) : key(std::move(k)) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        if (fd)
            ::flock(fd.get(), LOCK_UN);
        fd.reset();
        ProcessLocks& locks = processLocks();
        std::lock_guard guard(locks.mutex);
        locks.paths.erase(key);
        locks.released.notify_all();
    }

    QString key;
    UniqueFd fd;
};

Result<FileLock> FileLock::acquire(const QString& lockFilePath, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    const QString key = QFileInfo(lockFilePath).absoluteFilePath();
    const QString timedOut = QStringLiteral("Timed out waiting for the lock %1").arg(lockFilePath);

    std::unique_ptr<Held> held;
    {
        ProcessLocks& locks = processLocks();
        std::unique_lock guard(locks.mutex);
        if (!locks.released.wait_until(guard, deadline, [&] { return locks.paths.count(key) == 0; }))
            return fail(timedOut);
        locks.paths.insert(key);
        held = std::make_unique<Held>(key);
    }

    held->fd = UniqueFd(::open(key.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (!held->fd)
        return fail(QStringLiteral("Cannot open the lock file %1: %2").arg(lockFilePath, errnoText(errno)));

    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(held->fd.get(), LOCK_EX | LOCK_NB) == 0)
            return FileLock(std::move(held));
        if (errno != EWOULDBLOCK && errno != EINTR)
            return fail(QStringLiteral("Cannot lock %1: %2").arg(lockFilePath, errnoText(errno)));
        const auto now = Clock::now();
        if (now >= deadline)
            return fail(timedOut);
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

FileLock::FileLock(std::unique_ptr<Held> held) : m_held(std::move(held)) {}
FileLock::FileLock(FileLock&&) noexcept = default;
FileLock& FileLock::operator=(FileLock&&) noexcept = default;
FileLock::~FileLock() = default;

void FileLock::release()
{
    m_held.reset();
}

} // namespace tt::os
