#pragma once

#include "platform/core/Error.h"
#include "platform/os/UniqueFd.h"

#include <QByteArray>
#include <QString>

namespace tt::os {

// Files a live process is working on. A holder takes an exclusive lock on the file itself
// (not on a lock file beside it); the operating system drops it when the descriptor closes
// or the process dies, so a file left by a crash is never held. Processes on other
// workstations see the lock where the file system passes locks on, as for the INI locks.

// Holds the open file for as long as the descriptor stays open. False when another holder
// has it already.
[[nodiscard]] bool holdOpenFile(int fd);

// True when a live process holds the file; false when nobody does or it is gone.
bool isHeldElsewhere(const QString& path);

// A file opened for reading and held while the program works on it. A symbolic link is
// never followed, and only a regular file is held.
class HeldFile
{
public:
    enum class State {
        Held,          // open and held by this object
        HeldElsewhere, // another process works on it
        Missing,       // no file of that name (any more)
        NotAFile,      // a link, folder, device or pipe
        Failed,        // it cannot be opened; error() says why
    };

    static HeldFile open(const QByteArray& nativePath);

    State state() const { return m_state; }
    const QString& error() const { return m_error; }
    // The size of the file now (it may still grow while someone writes to it); -1 when not held.
    qint64 size() const;
    // How many names the file has; more than one while a rename by link and unlink is half done.
    int links() const;
    // True while another process of this machine has the file open, under whatever name (a
    // writer's descriptor follows the file through a rename). This process's own descriptors
    // do not count; processes this user may not look into are not seen.
    Result<bool> openElsewhere() const;

private:
    HeldFile() = default;
    State m_state = State::Failed;
    QString m_error;
    UniqueFd m_fd;
};

} // namespace tt::os
