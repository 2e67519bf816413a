#include "platform/os/HeldFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <string>

namespace tt::os {

bool holdOpenFile(int fd)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool isHeldElsewhere(const QString& path)
{
    // O_NONBLOCK: a pipe of that name must not keep us waiting for a writer.
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return false;
    return !holdOpenFile(fd.get());
}

HeldFile HeldFile::open(const QByteArray& nativePath)
{
    HeldFile held;
    held.m_fd = UniqueFd(::open(nativePath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!held.m_fd) {
        const int error = errno;
        held.m_state = error == ENOENT ? State::Missing : error == ELOOP ? State::NotAFile : State::Failed;
        held.m_error = QString::fromLocal8Bit(std::strerror(error));
        return held;
    }
    struct stat st
    {};
    if (::fstat(held.m_fd.get(), &st) != 0) {
        held.m_state = State::Failed;
        held.m_error = QString::fromLocal8Bit(std::strerror(errno));
        held.m_fd.reset();
        return held;
    }
    if (!S_ISREG(st.st_mode)) {
        held.m_state = State::NotAFile;
        held.m_fd.reset();
        return held;
    }
    if (!holdOpenFile(held.m_fd.get())) {
        held.m_state = State::HeldElsewhere;
        held.m_fd.reset();
        return held;
    }
    held.m_state = State::Held;
    return held;
}

qint64 HeldFile::size() const
{
    struct stat st
    {};
    if (!m_fd || ::fstat(m_fd.get(), &st) != 0)
        return -1;
    return qint64(st.st_size);
}

int HeldFile::links() const
{
    struct stat st
    {};
    if (!m_fd || ::fstat(m_fd.get(), &st) != 0)
        return 0;
    return int(st.st_nlink);
}

Result<bool> HeldFile::openElsewhere() const
{
    struct stat own
    {};
    if (!m_fd || ::fstat(m_fd.get(), &own) != 0)
        return fail(QStringLiteral("The file is not open."));
    using Dir = std::unique_ptr<DIR, int (*)(DIR*)>;
    const Dir processes(::opendir("/proc"), &::closedir);
    if (!processes)
        return fail(QStringLiteral("The running processes cannot be listed: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(errno))));
    const long self = long(::getpid());
    while (const dirent* process = ::readdir(processes.get())) {
        char* end = nullptr;
        const long pid = std::strtol(process->d_name, &end, 10);
        if (end == process->d_name || *end != '\0' || pid == self)
            continue;
        const std::string fdFolder = std::string("/proc/") + process->d_name + "/fd";
        const Dir fds(::opendir(fdFolder.c_str()), &::closedir);
        if (!fds)
            continue; // ended meanwhile, or not ours to look into
        while (const dirent* fd = ::readdir(fds.get())) {
            struct stat st
            {};
            if (fd->d_name[0] != '.' && ::fstatat(::dirfd(fds.get()), fd->d_name, &st, 0) == 0 &&
                st.st_dev == own.st_dev && st.st_ino == own.st_ino)
                return true;
        }
    }
    return false;
}

} // namespace tt::os
