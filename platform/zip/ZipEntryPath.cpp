#include "platform/zip/ZipEntryPath.h"

#include "platform/os/ChildPath.h"

#include <algorithm>

namespace tt::zip {

namespace {

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control;
}

tl::unexpected<Error> refuse(const QString& entryName, const QString& why)
{
    return fail(QStringLiteral("The archive entry \"%1\" cannot be unpacked: %2")
                    .arg(printableEntryName(entryName), why));
}

} // namespace

QString printableEntryName(QString name)
{
    for (QChar& c : name) {
        if (isControl(c))
            c = u'?';
    }
    return name;
}

Result<EntryTarget> entryTarget(const QString& folder, const QString& entryName, bool discardPaths)
{
    if (entryName.isEmpty())
        return refuse(entryName, QStringLiteral("it has no name"));
    const bool isFolderEntry = entryName.endsWith(u'/');

    EntryTarget target;
    if (discardPaths) {
        if (isFolderEntry)
            return target;
        const qsizetype cut = std::max(entryName.lastIndexOf(u'/'), entryName.lastIndexOf(u'\\'));
        auto path = os::childPath(folder, entryName.mid(cut + 1));
        if (!path)
            return refuse(entryName, path.error().message);
        target.filePath = *path;
        return target;
    }

    QStringList parts = entryName.split(u'/');
    if (isFolderEntry)
        parts.removeLast();
    QString current = folder;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        auto path = os::childPath(current, parts.at(i));
        if (!path)
            return refuse(entryName, path.error().message);
        current = *path;
        if (i + 1 < parts.size() || isFolderEntry)
            target.folders.append(current);
    }
    if (!isFolderEntry)
        target.filePath = current;
    return target;
}

} // namespace tt::zip
