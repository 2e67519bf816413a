#pragma once

#include "platform/core/Error.h"

#include <QString>

#include <chrono>
#include <memory>

namespace tt::os {

// An exclusive lock on a lock file, shared by every process that opens the same file (also
// on other workstations when the file system passes locks on) and by every thread of this
// process. The operating system drops the lock when its holder dies, so a crash never leaves
// a stale lock behind. The lock file itself stays in place: removing it would let a waiter
// lock a file that is no longer the one the others open.
class FileLock
{
public:
    // Waits up to the time-out for the lock; creates the lock file when missing.
    [[nodiscard]] static Result<FileLock> acquire(const QString& lockFilePath,
                                                  std::chrono::milliseconds timeout);

    FileLock(FileLock&&) noexcept;
    FileLock& operator=(FileLock&&) noexcept;
    ~FileLock();

    // Releases the lock before the object goes; the destructor does the same.
    void release();

private:
    struct Held;
    explicit FileLock(std::unique_ptr<Held> held);
    std::unique_ptr<Held> m_held;
};

} // namespace tt::os
