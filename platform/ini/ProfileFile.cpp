#include "platform/ini/ProfileFile.h"

#include "platform/core/Text.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tt::ini {

QString lockFilePath(const QString& iniPath)
{
    const QFileInfo info(iniPath);
    return QDir(info.absolutePath()).filePath(u'.' + info.fileName() + QStringLiteral(".lock"));
}

std::optional<QString> readProfileValue(const QString& file, const QString& section, const QString& key)
{
    auto doc = IniFile::load(file);
    if (!doc)
        return std::nullopt;
    return doc->value(section, key);
}

QString readProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& defaultValue)
{
    return readProfileValue(file, section, key).value_or(defaultValue);
}

Status writeProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& value, std::chrono::milliseconds lockTimeout)
{
    return updateProfile(
        file, [&](IniFile& doc) { return doc.setValue(section, key, value); }, lockTimeout);
}

namespace {

Status editProfile(const QString& file, const std::function<Status(IniFile&)>& edit,
                   std::chrono::milliseconds lockTimeout, os::Durability newFile)
{
    auto lock = os::FileLock::acquire(lockFilePath(file), lockTimeout);
    if (!lock)
        return tl::unexpected(lock.error());
    const bool existed = QFileInfo::exists(file);
    auto doc = IniFile::load(file);
    if (!doc)
        return tl::unexpected(doc.error());
    const QByteArray before = doc->toBytes();
    if (auto edited = edit(*doc); !edited)
        return edited;
    const QByteArray after = doc->toBytes();
    if (after == before && (existed || after.isEmpty()))
        return {};
    return os::writeFileAtomically(file, after, os::ExistingTarget::Replace,
                                   existed ? os::Durability::Synced : newFile);
}

} // namespace

Status updateProfile(const QString& file, const std::function<Status(IniFile&)>& edit,
                     std::chrono::milliseconds lockTimeout)
{
    return editProfile(file, edit, lockTimeout, os::Durability::Synced);
}

Status seedProfile(const QString& file, const std::function<Status(IniFile&)>& edit,
                   std::chrono::milliseconds lockTimeout)
{
    return editProfile(file, edit, lockTimeout, os::Durability::Unsynced);
}

Status createFileIfMissing(const QString& file, const QByteArray& content,
                           std::chrono::milliseconds lockTimeout)
{
    auto lock = os::FileLock::acquire(lockFilePath(file), lockTimeout);
    if (!lock)
        return tl::unexpected(lock.error());
    if (QFileInfo::exists(file))
        return {};
    // Refuse as well: a program that does not take the lock may have created it meanwhile.
    return os::writeFileAtomically(file, content, os::ExistingTarget::Refuse);
}

Status writeWholeFile(const QString& file, const QByteArray& bytes, std::chrono::milliseconds lockTimeout)
{
    auto lock = os::FileLock::acquire(lockFilePath(file), lockTimeout);
    if (!lock)
        return tl::unexpected(lock.error());
    return os::writeFileAtomically(file, bytes, os::ExistingTarget::Replace);
}

Result<QString> readWholeText(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read %1: %2").arg(file, f.errorString()));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return fail(QStringLiteral("Cannot read %1: %2").arg(file, f.errorString()));
    return fromCp1252(bytes);
}

Status writeWholeText(const QString& file, const QString& text, std::chrono::milliseconds lockTimeout)
{
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    normal.replace(u'\n', QStringLiteral("\r\n"));
    const QByteArray bytes = toCp1252(normal);
    if (fromCp1252(bytes) != normal)
        return fail(QStringLiteral("The text holds characters that Windows-1252 cannot store"));
    return writeWholeFile(file, bytes, lockTimeout);
}

} // namespace tt::ini
