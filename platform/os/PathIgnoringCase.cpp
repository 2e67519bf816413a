#include "platform/os/PathIgnoringCase.h"

#include <QDir>
#include <QFileInfo>

namespace tt::os {

QString pathIgnoringCase(const QString& folder, const QString& relative)
{
    QString normalised = relative;
    normalised.replace(u'\\', u'/');
    const QStringList parts = normalised.split(u'/');
    QString at = QDir(folder).absolutePath();
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return {};
        const QDir dir(at);
        if (QFileInfo::exists(dir.filePath(part))) {
            at = dir.filePath(part);
            continue;
        }
        const QStringList matches = dir.entryList({}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                                        .filter(part, Qt::CaseInsensitive);
        QString found;
        for (const QString& name : matches) {
            if (name.compare(part, Qt::CaseInsensitive) != 0)
                continue;
            if (!found.isEmpty())
                return {}; // two names differing only in case: neither is meant more
            found = name;
        }
        if (found.isEmpty())
            return {};
        at = dir.filePath(found);
    }
    return at;
}

} // namespace tt::os
