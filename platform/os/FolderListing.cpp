#include "platform/os/FolderListing.h"

#include "platform/core/Text.h"
#include "platform/os/WindowsWildcard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#ifndef Q_OS_UNIX
#include <QDirIterator>
#endif

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>

namespace tt::os {

namespace {

bool everyName(QStringView pattern)
{
    return pattern == u"*" || pattern == u"*.*";
}

bool wanted(const ListOptions& options, const QString& name)
{
    if (!options.includeHidden && name.startsWith(u'.'))
        return false;
    return everyName(options.pattern) || windowsWildcardMatch(options.pattern, name);
}

Status missing(const QString& folder)
{
    return fail(QStringLiteral("The folder %1 does not exist").arg(folder));
}

Status unreadable(const QString& folder)
{
    return fail(QStringLiteral("The folder %1 cannot be read").arg(folder));
}

#ifdef Q_OS_UNIX

struct DirCloser
{
    void operator()(DIR* d) const { closedir(d); }
};

qint64 mtimeMSecs(const struct stat& st)
{
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
}

// Straight from the directory and one stat per entry: a QFileInfo per entry costs more than
// the listing itself in a folder of many thousand files.
Status scan(const QString& folder, const ListOptions& options,
            const std::function<void(ScannedEntry&&)>& take)
{
    const std::unique_ptr<DIR, DirCloser> dir(opendir(QFile::encodeName(folder).constData()));
    if (!dir)
        return errno == EACCES ? unreadable(folder) : missing(folder);
    const int fd = dirfd(dir.get());
    const bool files = options.kind == EntryKind::Files;
    while (const dirent* d = readdir(dir.get())) {
        const char* raw = d->d_name;
        if (raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0')))
            continue;
        // A type the directory tells without a stat and that cannot be wanted.
        if (files ? d->d_type == DT_DIR : (d->d_type == DT_REG))
            continue;
        QString name = QFile::decodeName(raw);
        if (!wanted(options, name))
            continue;
        // Without details the directory's own type serves where it tells one; links (which
        // are followed, as for any file the program opens) and unknown types need a stat.
        if (!options.withDetails && (d->d_type == DT_REG || d->d_type == DT_DIR)) {
            take(ScannedEntry{std::move(name), 0, 0});
            continue;
        }
        struct stat st;
        // A broken link is no file.
        if (fstatat(fd, raw, &st, 0) != 0)
            continue;
        if (files ? !S_ISREG(st.st_mode) : !S_ISDIR(st.st_mode))
            continue;
        if (options.withDetails)
            take(ScannedEntry{std::move(name), qint64(st.st_size), mtimeMSecs(st)});
        else
            take(ScannedEntry{std::move(name), 0, 0});
    }
    return {};
}

#else

Status scan(const QString& folder, const ListOptions& options,
            const std::function<void(ScannedEntry&&)>& take)
{
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir())
        return missing(folder);
    if (!folderInfo.isReadable())
        return unreadable(folder);
    QDir::Filters filters = QDir::NoDotAndDotDot | QDir::Hidden;
    filters |= options.kind == EntryKind::Files ? QDir::Files : QDir::Dirs;
    for (QDirIterator it(folder, filters); it.hasNext();) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString name = info.fileName();
        if (!wanted(options, name))
            continue;
        if (options.withDetails)
            take(ScannedEntry{std::move(name), info.size(), info.lastModified().toMSecsSinceEpoch()});
        else
            take(ScannedEntry{std::move(name), 0, 0});
    }
    return {};
}

#endif

} // namespace

Status scanFolder(const QString& folder, const ListOptions& options,
                  const std::function<void(ScannedEntry&&)>& take)
{
    return scan(folder, options, take);
}

Result<QList<FolderEntry>> listFolder(const QString& folder, const ListOptions& options)
{
    const QDir dir(folder);
    QList<FolderEntry> entries;
    const Status scanned = scan(folder, options, [&](ScannedEntry&& e) {
        const QString path = dir.filePath(e.name);
        const QString upper = e.name.toUpper();
        entries.append(
            FolderEntry{std::move(e.name), upper, path, e.size,
                        options.withDetails ? QDateTime::fromMSecsSinceEpoch(e.modifiedMSecs) : QDateTime()});
    });
    if (!scanned)
        return tl::unexpected(scanned.error());
    if (options.order == ListOrder::ByUpperName) {
        std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
            if (const int c = a.upperName.compare(b.upperName); c != 0)
                return c < 0;
            return a.name < b.name;
        });
    }
    return entries;
}

Result<QList<FolderItem>> listFolderItems(const QString& folder)
{
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir())
        return fail(QStringLiteral("The folder %1 does not exist").arg(folder));
    const QByteArray nativeFolder = QFile::encodeName(QDir::cleanPath(folderInfo.absoluteFilePath()));
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(nativeFolder.constData()), &::closedir);
    if (!dir)
        return fail(QStringLiteral("The folder %1 cannot be read").arg(folder));
    const QDir qdir(folder);

    QList<FolderItem> items;
    while (const dirent* e = ::readdir(dir.get())) {
        const QByteArray bytes(e->d_name);
        if (bytes == "." || bytes == "..")
            continue;
        struct stat st
        {};
        // Gone meanwhile: not listed.
        if (::fstatat(::dirfd(dir.get()), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        FolderItem item;
        item.kind = S_ISREG(st.st_mode)   ? FolderItem::Kind::File
                    : S_ISDIR(st.st_mode) ? FolderItem::Kind::Folder
                    : S_ISLNK(st.st_mode) ? FolderItem::Kind::Link
                                          : FolderItem::Kind::Other;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString name = utf8.decode(bytes);
        if (utf8.hasError()) {
            name = fromCp1252(bytes);
            item.utf8Name = false;
        }
        item.nativePath = nativeFolder + '/' + bytes;
        item.entry = FolderEntry{
            name, name.toUpper(), qdir.filePath(name), qint64(st.st_size),
            QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000)};
        items.append(std::move(item));
    }
    std::sort(items.begin(), items.end(), [](const FolderItem& a, const FolderItem& b) {
        if (const int c = a.entry.upperName.compare(b.entry.upperName); c != 0)
            return c < 0;
        return a.nativePath < b.nativePath;
    });
    return items;
}

QString findChildFolder(const QString& folder, const QString& name)
{
    ListOptions options;
    options.kind = EntryKind::Folders;
    options.withDetails = false;
    auto folders = listFolder(folder, options);
    if (!folders)
        return {};
    QString found;
    for (const FolderEntry& entry : *folders) {
        if (entry.name == name)
            return entry.path;
        if (found.isEmpty() && entry.name.compare(name, Qt::CaseInsensitive) == 0)
            found = entry.path;
    }
    return found;
}

} // namespace tt::os
