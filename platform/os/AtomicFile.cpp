#include "platform/os/AtomicFile.h"

#include "platform/os/HeldFile.h"
#include "platform/os/TemporaryFiles.h"
#include "platform/os/UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tt::os {

namespace {

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

struct AtomicFile::State
{
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State()
    {
        fd.reset();
        if (!committed && !temporary.isEmpty())
            ::unlink(nativePath(temporary).constData());
    }

    QString final;
    QString folder;
    QString temporary;
    UniqueFd fd;
    qint64 written = 0;
    bool committed = false;
    bool ownerOnly = false;
};

Result<AtomicFile> AtomicFile::create(const QString& finalPath, FileAccess access)
{
    const QFileInfo info(finalPath);
    auto state = std::make_unique<State>();
    state->final = info.absoluteFilePath();
    state->folder = info.absolutePath();
    if (info.fileName().isEmpty())
        return fail(QStringLiteral("No file name in %1").arg(finalPath));
    state->ownerOnly = access == FileAccess::OwnerOnly;
    const mode_t mode = state->ownerOnly ? 0600 : 0666;

    for (int attempt = 0; attempt < 16 && !state->fd; ++attempt) {
        const QString candidate = QDir(state->folder).filePath(temporaryNameFor(info.fileName()));
        state->fd = UniqueFd(
            ::open(nativePath(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (state->fd) {
            state->temporary = candidate;
            // Held until it is committed or dropped, so that the clean-up after a crash
            // leaves a file being written alone.
            (void)holdOpenFile(state->fd.get());
        } else if (errno != EEXIST)
            return fail(
                QStringLiteral("Cannot create a file in %1: %2").arg(state->folder, errnoText(errno)));
    }
    if (!state->fd)
        return fail(QStringLiteral("Cannot find a free temporary name in %1").arg(state->folder));
    return AtomicFile(std::move(state));
}

AtomicFile::AtomicFile(std::unique_ptr<State> state) : m_state(std::move(state)) {}
AtomicFile::AtomicFile(AtomicFile&&) noexcept = default;
AtomicFile& AtomicFile::operator=(AtomicFile&&) noexcept = default;
AtomicFile::~AtomicFile() = default;

Status AtomicFile::write(QByteArrayView bytes)
{
    if (!m_state->fd)
        return fail(QStringLiteral("The file %1 is no longer open").arg(m_state->final));
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_state->fd.get(), data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(QStringLiteral("Cannot write %1: %2").arg(m_state->final, errnoText(errno)));
        data += n;
        left -= n;
        m_state->written += n;
    }
    return {};
}

Status AtomicFile::setModificationTime(const QDateTime& time)
{
    if (!m_state->fd)
        return fail(QStringLiteral("The file %1 is no longer open").arg(m_state->final));
    const qint64 ms = time.toMSecsSinceEpoch();
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(ms / 1000);
    times[1].tv_nsec = long(ms % 1000) * 1000000L;
    if (::futimens(m_state->fd.get(), times) != 0)
        return fail(QStringLiteral("Cannot set the time of %1: %2").arg(m_state->final, errnoText(errno)));
    return {};
}

Status AtomicFile::commit(ExistingTarget existing, Durability durability)
{
    State& s = *m_state;
    if (!s.fd)
        return fail(QStringLiteral("The file %1 is no longer open").arg(s.final));
    const QByteArray target = nativePath(s.final);

    if (existing == ExistingTarget::Replace && !s.ownerOnly) {
        struct stat st
        {};
        if (::stat(target.constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::fchmod(s.fd.get(), st.st_mode & 07777);
    }
    const bool synced = durability == Durability::Synced;
    if (synced && ::fsync(s.fd.get()) != 0)
        return fail(QStringLiteral("Cannot write %1 to disk: %2").arg(s.final, errnoText(errno)));
    if (s.fd.reset() != 0)
        return fail(QStringLiteral("Cannot close %1: %2").arg(s.final, errnoText(errno)));

    if (auto moved = moveIntoPlace(s.temporary, s.final, existing); !moved)
        return moved;
    s.committed = true;
    if (synced)
        syncFolder(s.folder);
    return {};
}

qint64 AtomicFile::bytesWritten() const
{
    return m_state->written;
}

QString AtomicFile::finalPath() const
{
    return m_state->final;
}

QString AtomicFile::temporaryPath() const
{
    return m_state->temporary;
}

Status moveIntoPlace(const QString& from, const QString& to, ExistingTarget existing)
{
    return moveIntoPlace(nativePath(from), nativePath(to), existing);
}

Status moveIntoPlace(const QByteArray& source, const QByteArray& target, ExistingTarget existing)
{
    const QString to = QFile::decodeName(target);
    if (existing == ExistingTarget::Replace) {
        if (::rename(source.constData(), target.constData()) != 0)
            return fail(QStringLiteral("Cannot replace %1: %2").arg(to, errnoText(errno)));
    } else if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
               0) {
        // One step, so a crash never leaves the file under both names.
    } else if (errno == EEXIST) {
        return fail(QStringLiteral("The file %1 already exists").arg(to));
    } else if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return fail(QStringLiteral("Cannot create %1: %2").arg(to, errnoText(errno)));
    } else if (::link(source.constData(), target.constData()) == 0) {
        // A file system that cannot refuse in a rename: a crash here leaves both names.
        ::unlink(source.constData());
    } else if (errno == EEXIST) {
        return fail(QStringLiteral("The file %1 already exists").arg(to));
    } else if (errno == ENOENT) {
        return fail(QStringLiteral("Cannot create %1: %2").arg(to, errnoText(errno)));
    } else {
        // A file system without hard links: check, then rename (the one case with a window).
        struct stat st
        {};
        if (::lstat(target.constData(), &st) == 0)
            return fail(QStringLiteral("The file %1 already exists").arg(to));
        if (::rename(source.constData(), target.constData()) != 0)
            return fail(QStringLiteral("Cannot create %1: %2").arg(to, errnoText(errno)));
    }
    return {};
}

void syncFolder(const QString& folder)
{
    UniqueFd dir(::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir)
        ::fsync(dir.get());
}

Status syncFile(const QString& path)
{
    UniqueFd fd(::open(nativePath(path).constData(), O_RDWR | O_CLOEXEC));
    if (!fd)
        return fail(QStringLiteral("Cannot open %1: %2").arg(path, errnoText(errno)));
    if (::fsync(fd.get()) != 0)
        return fail(QStringLiteral("Cannot write %1 to the disk: %2").arg(path, errnoText(errno)));
    return {};
}

Status writeFileAtomically(const QString& path, QByteArrayView bytes, ExistingTarget existing,
                           Durability durability)
{
    auto file = AtomicFile::create(path);
    if (!file)
        return tl::unexpected(file.error());
    if (auto written = file->write(bytes); !written)
        return written;
    return file->commit(existing, durability);
}

} // namespace tt::os
