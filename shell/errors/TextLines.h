#pragma once

#include <QString>
#include <QStringList>

namespace tt::shell {

// The lines of a text as its line breaks (CR LF, LF or CR) give them, a line end at the very
// end ending the last line rather than starting one; each line longer than width is
// wrapped into lines of at most width characters.
inline QStringList wrappedLines(const QString& text, int width)
{
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList parts = normalised.split(u'\n');
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    QStringList lines;
    for (const QString& part : parts) {
        if (part.isEmpty()) {
            lines << QString();
            continue;
        }
        for (qsizetype at = 0; at < part.size(); at += width)
            lines << part.mid(at, width);
    }
    return lines;
}

} // namespace tt::shell
