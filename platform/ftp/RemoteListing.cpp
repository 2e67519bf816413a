#include "platform/ftp/RemoteListing.h"

#include "platform/core/Text.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <optional>

namespace tt::ftp {

namespace {

// The lines are matched as Latin-1 text, which maps every byte to one character, so the
// name can be taken back as the exact bytes the server sent.
RemoteEntry entryOf(const QString& latin1Name, qint64 size, bool isDirectory)
{
    RemoteEntry e;
    e.rawName = latin1Name.toLatin1();
    e.name = remoteText(e.rawName);
    e.size = size;
    e.isDirectory = isDirectory;
    return e;
}

std::optional<RemoteEntry> parseUnixLine(const QString& line)
{
    // type and permissions, links, owner and group (either may be missing), size, date, name
    static const QRegularExpression unix(
        QStringLiteral("^([-dlcbps])\\S{9}\\S*\\s+.*?(\\d+)\\s+"
                       "(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\\s+\\d{1,2}\\s+"
                       "(?:\\d{1,2}:\\d{2}|\\d{4}) (.+)$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = unix.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const QChar type = m.capturedView(1).at(0);
    QString name = m.captured(3);
    if (type == u'l') {
        const qsizetype arrow = name.indexOf(QLatin1String(" -> "));
        if (arrow > 0)
            name.truncate(arrow);
    }
    bool ok = false;
    const qint64 size = m.capturedView(2).toLongLong(&ok);
    return entryOf(name, ok ? size : -1, type == u'd');
}

std::optional<RemoteEntry> parseDosLine(const QString& line)
{
    // "01-02-26  09:30AM       <DIR>          Reports" or "... 12345 NAME.CR"
    static const QRegularExpression dos(
        QStringLiteral(
            "^\\d{1,2}-\\d{1,2}-\\d{2,4}\\s+\\d{1,2}:\\d{2}(?:\\s*[AP]M)?\\s+(<DIR>|\\d+)\\s+(.+)$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = dos.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const bool isDirectory = m.capturedView(1).compare(QLatin1String("<DIR>"), Qt::CaseInsensitive) == 0;
    bool ok = false;
    const qint64 size = isDirectory ? -1 : m.capturedView(1).toLongLong(&ok);
    return entryOf(m.captured(2), ok ? size : -1, isDirectory);
}

std::optional<RemoteEntry> parseMlsdLine(const QString& line)
{
    const qsizetype space = line.indexOf(u' ');
    if (space <= 0 || space + 1 >= line.size())
        return std::nullopt;
    QString type;
    qint64 size = -1;
    for (const QStringView fact : QStringView(line).left(space).split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = fact.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QStringView key = fact.left(eq);
        const QStringView value = fact.mid(eq + 1);
        if (key.compare(QLatin1String("type"), Qt::CaseInsensitive) == 0) {
            type = value.toString().toLower();
        } else if (key.compare(QLatin1String("size"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            size = value.toLongLong(&ok);
            if (!ok)
                size = -1;
        }
    }
    if (type == QLatin1String("cdir") || type == QLatin1String("pdir"))
        return std::nullopt;
    const bool isDirectory = type == QLatin1String("dir");
    return entryOf(line.mid(space + 1), isDirectory ? -1 : size, isDirectory);
}

} // namespace

QList<RemoteEntry> parseListing(QByteArrayView body, ListingFormat format)
{
    QList<RemoteEntry> entries;
    const QString text = QString::fromLatin1(body);
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QString l = line.toString();
        std::optional<RemoteEntry> entry;
        if (format == ListingFormat::Mlsd)
            entry = parseMlsdLine(l);
        else if (!(entry = parseUnixLine(l)))
            entry = parseDosLine(l);
        if (entry && entry->rawName != "." && entry->rawName != "..")
            entries.append(std::move(*entry));
    }
    return entries;
}

QString remoteText(const QByteArray& raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(raw);
    return utf8.hasError() ? fromCp1252(raw) : text;
}

} // namespace tt::ftp
