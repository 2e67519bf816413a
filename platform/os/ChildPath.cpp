#include "platform/os/ChildPath.h"

#include <QDir>

namespace tt::os {

namespace {

QString checkName(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("is empty");
    bool onlyDotsAndBlanks = true;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\')
            return QStringLiteral("holds a path separator");
        if (c == u':')
            return QStringLiteral("holds a drive or stream separator");
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return QStringLiteral("holds a control character");
        if (c != u'.' && c != u' ')
            onlyDotsAndBlanks = false;
    }
    if (onlyDotsAndBlanks)
        return QStringLiteral("names no file");
    return {};
}

// The name as it may appear in a message: control characters shown as "?".
QString printable(QString name)
{
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            c = u'?';
    }
    return name;
}

} // namespace

Result<QString> childPath(const QString& folder, const QString& nameFromOutside)
{
    if (const QString why = checkName(nameFromOutside); !why.isEmpty())
        return fail(QStringLiteral("The file name \"%1\" %2").arg(printable(nameFromOutside), why));
    return QDir(folder).filePath(nameFromOutside);
}

} // namespace tt::os
