#pragma once

#include "platform/core/Error.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace tt::os {

// One entry of a folder. The file system may tell case apart, the program does not: the
// real name opens the file, the upper-case name is what the user sees and what names built
// from it start from.
struct FolderEntry
{
    QString name;      // real name, for every file operation
    QString upperName; // for display and for names built from it
    QString path;      // the folder joined with the real name
    qint64 size = 0;
    QDateTime modified; // size and modified: only when the listing asked for details
};

enum class EntryKind { Files, Folders };
enum class ListOrder { Unsorted, ByUpperName };

struct ListOptions
{
    QString pattern = QStringLiteral("*"); // a Windows file pattern (see windowsWildcardMatch)
    EntryKind kind = EntryKind::Files;
    ListOrder order = ListOrder::ByUpperName;
    // Hidden entries (names starting with ".") are left out unless asked for; the
    // temporary files of unfinished writes are among them.
    bool includeHidden = false;
    // Size and modification time cost one look at each file; without them they stay empty.
    bool withDetails = true;
};

// The entries of a folder that match the pattern; "." and ".." never appear. Fails when the
// folder does not exist or cannot be read.
[[nodiscard]] Result<QList<FolderEntry>> listFolder(const QString& folder, const ListOptions& options = {});

// The subfolder of the folder whose name equals the name ignoring case (the one of exactly
// that name first); empty when none. A practice's folders come from a file system that
// does not tell case apart, so a folder is looked for this way before one is made.
QString findChildFolder(const QString& folder, const QString& name);

// What a scan hands over for each entry: its real name and what the file system tells of it
// (size and time 0 without details).
struct ScannedEntry
{
    QString name;
    qint64 size = 0;
    qint64 modifiedMSecs = 0; // since the epoch, UTC
};

// The entries listFolder would give, one by one in the folder's own order (options.order is
// not looked at), without a path or a date object per entry: for big folders whose caller
// keeps less of each entry or sorts them in its own way.
[[nodiscard]] Status scanFolder(const QString& folder, const ListOptions& options,
                                const std::function<void(ScannedEntry&&)>& take);

// Every entry of a folder as the file system holds it, for a caller that must say what it
// leaves out: links, folders, devices and pipes with their kind, hidden entries, and names
// that are not valid UTF-8 (which listFolder cannot show). Such a name is shown as its bytes
// read as Windows-1252, the code page the practice's programs write; its native path still
// opens it. Ordered by upper-case name; a link is never followed.
struct FolderItem
{
    enum class Kind { File, Folder, Link, Other };
    Kind kind = Kind::File;
    FolderEntry entry;     // name as shown, for messages and for the names built from it
    QByteArray nativePath; // the folder and the name's own bytes, for file operations
    bool utf8Name = true;  // false when the name had to be read as Windows-1252
};
[[nodiscard]] Result<QList<FolderItem>> listFolderItems(const QString& folder);

} // namespace tt::os
