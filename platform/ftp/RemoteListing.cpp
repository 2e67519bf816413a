#include "platform/ftp/RemoteListing.h"

#include "platform/core/Text.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>

namespace tt::ftp {

namespace {

// The lines are read as bytes with a scanner of fields, one pass over each line: the name is
// taken back as the exact bytes the server sent, and no shape of line can make the reading
// slow (a backtracking pattern took minutes over one long line of digits).

struct Field
{
    qsizetype begin = 0;
    qsizetype end = 0; // one past the last byte
};
using Fields = QVarLengthArray<Field, 16>;

bool isBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

Fields fieldsOf(QByteArrayView line)
{
    Fields fields;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlankByte(line[i]))
            ++i;
        if (i == line.size())
            break;
        const qsizetype begin = i;
        while (i < line.size() && !isBlankByte(line[i]))
            ++i;
        fields.append({begin, i});
    }
    return fields;
}

QByteArrayView text(QByteArrayView line, const Field& f)
{
    return line.sliced(f.begin, f.end - f.begin);
}

bool allDigits(QByteArrayView t, qsizetype minLength, qsizetype maxLength)
{
    if (t.size() < minLength || t.size() > maxLength)
        return false;
    for (const char c : t) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

bool equalsIgnoringCase(QByteArrayView t, const char* word)
{
    qsizetype i = 0;
    for (; word[i]; ++i) {
        if (i >= t.size())
            return false;
        char c = t[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        char w = word[i];
        if (w >= 'a' && w <= 'z')
            w = char(w - 'a' + 'A');
        if (c != w)
            return false;
    }
    return i == t.size();
}

bool isMonth(QByteArrayView t)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (t.size() != 3)
        return false;
    for (const char* month : kMonths) {
        if (equalsIgnoringCase(t, month))
            return true;
    }
    return false;
}

// "9:30", "09:30"
bool isClock(QByteArrayView t)
{
    const qsizetype colon = t.indexOf(':');
    return colon > 0 && allDigits(t.first(colon), 1, 2) && allDigits(t.sliced(colon + 1), 2, 2);
}

// The digits a field ends with; empty when it ends otherwise.
QByteArrayView trailingDigits(QByteArrayView t)
{
    qsizetype start = t.size();
    while (start > 0 && isDigit(t[start - 1]))
        --start;
    return t.sliced(start);
}

qint64 sizeOf(QByteArrayView digits)
{
    bool ok = false;
    const qint64 size = digits.toByteArray().toLongLong(&ok);
    return ok ? size : -1;
}

RemoteEntry entryOf(QByteArrayView rawName, qint64 size, bool isDirectory)
{
    RemoteEntry e;
    e.rawName = rawName.toByteArray();
    e.name = remoteText(e.rawName);
    e.size = size;
    e.isDirectory = isDirectory;
    return e;
}

// Type and permissions, links, owner and group (either may be missing), size, month, day,
// time or year, one blank, name: "-rw-r--r--   1 owner group 12345 Jan 02 09:30 A.CR".
std::optional<RemoteEntry> parseUnixLine(QByteArrayView line, const Fields& f)
{
    if (f.size() < 5)
        return std::nullopt;
    const QByteArrayView permissions = text(line, f[0]);
    if (permissions.size() < 10 || QByteArrayView("-dlcbps").indexOf(permissions[0]) < 0)
        return std::nullopt;
    for (qsizetype month = 2; month + 2 < f.size(); ++month) {
        if (!isMonth(text(line, f[month])))
            continue;
        const QByteArrayView size = trailingDigits(text(line, f[month - 1]));
        const QByteArrayView time = text(line, f[month + 2]);
        if (size.isEmpty() || !allDigits(text(line, f[month + 1]), 1, 2) ||
            !(isClock(time) || allDigits(time, 4, 4)))
            continue;
        const qsizetype nameStart = f[month + 2].end + 1;
        if (nameStart >= line.size() || line[nameStart - 1] != ' ')
            continue;
        QByteArrayView name = line.sliced(nameStart);
        const char type = permissions[0];
        if (type == 'l') {
            const qsizetype arrow = name.indexOf(QByteArrayView(" -> "));
            if (arrow > 0)
                name = name.first(arrow);
        }
        return entryOf(name, sizeOf(size), type == 'd');
    }
    return std::nullopt;
}

// "01-02-26  09:30AM       <DIR>          Reports" or "... 12345 NAME.CR"
std::optional<RemoteEntry> parseDosLine(QByteArrayView line, const Fields& f)
{
    if (f.size() < 4)
        return std::nullopt;
    const QByteArrayView date = text(line, f[0]);
    const qsizetype dash1 = date.indexOf('-');
    const qsizetype dash2 = dash1 < 0 ? -1 : date.indexOf('-', dash1 + 1);
    if (dash2 < 0 || !allDigits(date.first(dash1), 1, 2) ||
        !allDigits(date.sliced(dash1 + 1, dash2 - dash1 - 1), 1, 2) ||
        !allDigits(date.sliced(dash2 + 1), 2, 4))
        return std::nullopt;

    QByteArrayView time = text(line, f[1]);
    qsizetype next = 2;
    if (time.size() > 2 && (equalsIgnoringCase(time.last(2), "AM") || equalsIgnoringCase(time.last(2), "PM")))
        time.chop(2);
    else if (equalsIgnoringCase(text(line, f[2]), "AM") || equalsIgnoringCase(text(line, f[2]), "PM"))
        next = 3;
    if (!isClock(time) || next + 1 >= f.size())
        return std::nullopt;

    const QByteArrayView size = text(line, f[next]);
    const bool isDirectory = equalsIgnoringCase(size, "<DIR>");
    if (!isDirectory && !allDigits(size, 1, size.size()))
        return std::nullopt;
    return entryOf(line.sliced(f[next + 1].begin), isDirectory ? -1 : sizeOf(size), isDirectory);
}

bool isControlByte(char c)
{
    return uchar(c) < 0x20 || uchar(c) == 0x7f;
}

bool isFactNameByte(char c)
{
    return uchar(c) > 0x20 && uchar(c) < 0x7f;
}

// "type=file;size=512;modify=20260102093000; NAME.CR": the facts, each "name=value;", one
// blank, the name. The folder itself and its parent (types cdir and pdir) name no entry.
// Facts are text and their names plain ASCII: a line of random bytes passed for one now and
// then.
std::optional<RemoteEntry> parseMlsdLine(QByteArrayView line, bool* ownFolder)
{
    const qsizetype space = line.indexOf(' ');
    if (space <= 0 || space + 1 >= line.size() || line[space - 1] != ';')
        return std::nullopt;
    if (std::any_of(line.begin(), line.begin() + space, isControlByte))
        return std::nullopt;
    QByteArrayView type;
    qint64 size = -1;
    qsizetype start = 0;
    while (start < space) {
        const qsizetype end = line.first(space).indexOf(';', start);
        const QByteArrayView fact = line.sliced(start, end - start);
        const qsizetype eq = fact.indexOf('=');
        if (eq <= 0)
            return std::nullopt;
        const QByteArrayView key = fact.first(eq);
        if (!std::all_of(key.begin(), key.end(), isFactNameByte))
            return std::nullopt;
        const QByteArrayView value = fact.sliced(eq + 1);
        if (equalsIgnoringCase(key, "type"))
            type = value;
        else if (equalsIgnoringCase(key, "size"))
            size = allDigits(value, 1, value.size()) ? sizeOf(value) : -1;
        start = end + 1;
    }
    if (equalsIgnoringCase(type, "cdir") || equalsIgnoringCase(type, "pdir")) {
        *ownFolder = true;
        return std::nullopt;
    }
    const bool isDirectory = equalsIgnoringCase(type, "dir");
    return entryOf(line.sliced(space + 1), isDirectory ? -1 : size, isDirectory);
}

// "total 12": the block count of a Unix listing.
bool isTotalLine(QByteArrayView line, const Fields& f)
{
    return f.size() == 2 && equalsIgnoringCase(text(line, f[0]), "total") &&
           allDigits(text(line, f[1]), 1, text(line, f[1]).size());
}

} // namespace

QList<RemoteEntry> parseListing(QByteArrayView body, ListingFormat format, int* unreadableLines)
{
    QList<RemoteEntry> entries;
    int unreadable = 0;
    qsizetype start = 0;
    while (start < body.size()) {
        qsizetype end = body.indexOf('\n', start);
        if (end < 0)
            end = body.size();
        QByteArrayView line = body.sliced(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line.size() > kMaxListingLineBytes) {
            ++unreadable;
            continue;
        }
        std::optional<RemoteEntry> entry;
        bool named = false; // a line that names the folder itself, its parent or a block count
        if (format == ListingFormat::Mlsd) {
            entry = parseMlsdLine(line, &named);
        } else {
            const Fields fields = fieldsOf(line);
            if (fields.isEmpty())
                continue;
            if (!(entry = parseUnixLine(line, fields)))
                entry = parseDosLine(line, fields);
            named = !entry && isTotalLine(line, fields);
        }
        if (entry && (entry->rawName == "." || entry->rawName == ".."))
            continue;
        if (entry)
            entries.append(std::move(*entry));
        else if (!named)
            ++unreadable;
    }
    if (unreadableLines)
        *unreadableLines = unreadable;
    return entries;
}

QString remoteText(const QByteArray& raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(raw);
    return utf8.hasError() ? fromCp1252(raw) : text;
}

} // namespace tt::ftp
