#include "platform/os/FileCopy.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tt::os {

Status copyFileComplete(const QString& source, const QString& target, ExistingTarget existing)
{
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.exists())
        return fail(QStringLiteral("The file %1 does not exist").arg(source));
    if (!sourceInfo.isFile())
        return fail(QStringLiteral("%1 is not a file").arg(source));
    if (existing == ExistingTarget::Refuse && QFileInfo::exists(target))
        return fail(QStringLiteral("The file %1 already exists").arg(target));

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot open %1: %2").arg(source, in.errorString()));
    auto out = AtomicFile::create(target);
    if (!out)
        return tl::unexpected(out.error());

    constexpr qint64 kChunk = 256 * 1024;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), kChunk);
        if (n < 0)
            return fail(QStringLiteral("Cannot read %1: %2").arg(source, in.errorString()));
        if (n == 0)
            break;
        if (auto written = out->write(QByteArrayView(buffer.constData(), n)); !written)
            return written;
    }

    // The practice software may still be writing the source: only a copy of the size the
    // source has now counts as complete.
    const QFileInfo after(source);
    if (after.size() != out->bytesWritten())
        return fail(QStringLiteral("The file %1 changed while it was copied").arg(source));
    if (auto timed = out->setModificationTime(after.lastModified()); !timed)
        return timed;
    return out->commit(existing);
}

Status moveFile(const QString& source, const QString& target)
{
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return {};
    if (errno != EXDEV)
        return fail(QStringLiteral("Cannot move %1 to %2: %3")
                        .arg(source, target, QString::fromLocal8Bit(std::strerror(errno))));
    if (auto copied = copyFileComplete(source, target, ExistingTarget::Replace); !copied)
        return copied;
    if (auto removed = removeIfPresent(source); !removed)
        return fail(
            QStringLiteral("%1 was copied to %2, but: %3").arg(source, target, removed.error().message));
    return {};
}

Status removeIfPresent(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return {};
    return fail(
        QStringLiteral("Cannot delete %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace tt::os
