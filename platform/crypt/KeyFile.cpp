#include "KeyFile.h"

#include "RandomBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <system_error>

#include <filesystem>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tt::crypt {

Result<QByteArray> loadKeyFile(const QString& path, int size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read key file %1: %2").arg(path, file.errorString()));
    QByteArray key = file.read(size + 1);
    if (key.size() != size)
        return fail(QStringLiteral("key file %1 does not hold a %2-byte key").arg(path).arg(size));
    return key;
}

Result<QByteArray> loadOrCreateKeyFile(const QString& path, int size)
{
    if (QFileInfo::exists(path))
        return loadKeyFile(path, size);

    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("cannot create folder %1").arg(info.absolutePath()));
    auto key = randomBytes(size);
    if (!key)
        return key;

    QTemporaryFile draft(info.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!draft.open())
        return fail(QStringLiteral("cannot create key file %1: %2").arg(path, draft.errorString()));
    const bool written = draft.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         draft.write(*key) == size && draft.flush()
#ifdef Q_OS_UNIX
                         && ::fsync(draft.handle()) == 0
#endif
        ;
    if (!written)
        return fail(QStringLiteral("cannot write key file %1").arg(path));
    draft.close();

    // A hard link publishes the finished file and fails when the name is taken.
    std::error_code ec;
    std::filesystem::create_hard_link(QFile::encodeName(draft.fileName()).toStdString(),
                                      QFile::encodeName(info.absoluteFilePath()).toStdString(), ec);
    if (ec && ec != std::errc::file_exists) {
        // A file system without hard links: a rename that refuses to replace.
        if (!draft.rename(info.absoluteFilePath()) && !QFileInfo::exists(path))
            return fail(QStringLiteral("cannot create key file %1").arg(path));
    }
    // Whoever won, the file under the final name is the key from now on.
    return loadKeyFile(path, size);
}

} // namespace tt::crypt
