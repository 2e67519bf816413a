#include "programs/common/TimeZoneProcs.h"

#include "platform/os/Clock.h"
#include "platform/os/TimeZone.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/ProcessProcs.h"

#include <QLoggingCategory>

#include <limits>
#include <vector>

namespace tt {

Q_LOGGING_CATEGORY(lcTime, "tt.programs.time")

namespace {

constexpr int kStandardName = 4;
constexpr int kStandardDate = 68;
constexpr int kStandardBias = 84;
constexpr int kDaylightName = 88;
constexpr int kDaylightDate = 152;
constexpr int kDaylightBias = 168;

void put32(QByteArray& record, int offset, qint64 value)
{
    record.replace(offset, 4, NumToDWord(value));
}

void put16(QByteArray& record, int offset, int value)
{
    record[offset] = char(value & 0xFF);
    record[offset + 1] = char((value >> 8) & 0xFF);
}

int get16(const QByteArray& record, int offset)
{
    return int(Str2Long(QByteArrayView(record).sliced(offset, 2)));
}

int get32(const QByteArray& record, int offset)
{
    return StrToInt(QByteArrayView(record).sliced(offset, 4));
}

void putName(QByteArray& record, int offset, const QString& name)
{
    const QString cut = name.left(31); // room for the closing zero
    for (qsizetype i = 0; i < cut.size(); ++i)
        put16(record, offset + int(2 * i), cut.at(i).unicode());
}

// A change as Windows states it: the local time on the clock before the change, as the
// n-th such weekday of its month.
void putChange(QByteArray& record, int offset, const QDateTime& localBefore)
{
    const QDate d = localBefore.date();
    const QTime t = localBefore.time();
    const int nth = d.day() + 7 > d.daysInMonth() ? 5 : (d.day() - 1) / 7 + 1;
    put16(record, offset + 2, d.month());
    put16(record, offset + 4, d.dayOfWeek() % 7);
    put16(record, offset + 6, nth);
    put16(record, offset + 8, t.hour());
    put16(record, offset + 10, t.minute());
    put16(record, offset + 12, t.second());
}

QString windowsNames(const QTimeZone& zone, bool daylight)
{
    const QString windows = QString::fromUtf8(QTimeZone::ianaIdToWindowsId(zone.id()));
    if (!windows.isEmpty()) {
        const QLatin1String standard("Standard Time");
        if (daylight && windows.endsWith(standard))
            return windows.left(windows.size() - standard.size()) + QStringLiteral("Daylight Time");
        return windows;
    }
    return zone.displayName(daylight ? QTimeZone::DaylightTime : QTimeZone::StandardTime,
                            QTimeZone::LongName);
}

// The offset from UTC in force at each stretch of time around an instant.
struct Stretch
{
    QDateTime start; // invalid: from long before
    int offset = 0;
};

std::vector<Stretch> stretchesAround(const QTimeZone& zone, const QDateTime& utc)
{
    const QDateTime from = utc.addDays(-2);
    std::vector<Stretch> out{{QDateTime(), zone.offsetFromUtc(from)}};
    for (const QTimeZone::OffsetData& t : zone.transitions(from, utc.addDays(2)))
        out.push_back({t.atUtc, t.offsetFromUtc});
    return out;
}

QString pieces(const QStringList& parts)
{
    QString joined;
    int blanks = 0;
    for (const QString& p : parts) {
        qsizetype end = p.size();
        while (end > 0 && p.at(end - 1) == u' ')
            --end;
        joined += p.left(end);
        blanks += int(p.size() - end);
    }
    return joined + QString(blanks, u' ');
}

QString changeText(const QByteArray& record, int offset)
{
    return QStringLiteral("%1/%2/")
        .arg(get16(record, offset + 2), 2, 10, QChar(u'0'))
        .arg(get16(record, offset + 6), 2, 10, QChar(u'0'));
}

int adjustMinutes(const TimeZoneInformation& info)
{
    int minutes = get32(info.record, 0);
    if (info.code == 1)
        minutes += get32(info.record, kStandardBias);
    else if (info.code == 2)
        minutes += get32(info.record, kDaylightBias);
    return minutes;
}

TimeZoneInformation machineInformation()
{
    return timeZoneInformation(os::machineTimeZone(), os::clock().now());
}

} // namespace

TimeZoneInformation timeZoneInformation(const QTimeZone& zone, const QDateTime& at)
{
    TimeZoneInformation info;
    info.record = QByteArray(kTimeZoneRecordSize, '\0');
    const QDateTime instant = at.toUTC();
    put32(info.record, 0, -zone.standardTimeOffset(instant) / 60);
    putName(info.record, kStandardName, windowsNames(zone, false));
    putName(info.record, kDaylightName, windowsNames(zone, true));

    const int year = instant.toTimeZone(zone).date().year();
    const QDateTime yearStart(QDate(year, 1, 1), QTime(0, 0), zone);
    const QDateTime yearEnd(QDate(year + 1, 1, 1), QTime(0, 0), zone);
    bool daylightSeen = false, standardSeen = false;
    for (const QTimeZone::OffsetData& t : zone.transitions(yearStart, yearEnd)) {
        // The wall clock just before the change, as a UTC value holding those digits.
        const QDateTime clock = t.atUtc.toUTC().addSecs(zone.offsetFromUtc(t.atUtc.addSecs(-1)));
        if (t.daylightTimeOffset > 0 && !daylightSeen) {
            daylightSeen = true;
            putChange(info.record, kDaylightDate, clock);
            put32(info.record, kDaylightBias, -t.daylightTimeOffset / 60);
        } else if (t.daylightTimeOffset == 0 && !standardSeen) {
            standardSeen = true;
            putChange(info.record, kStandardDate, clock);
        }
    }
    if (daylightSeen && standardSeen)
        info.code = zone.isDaylightTime(instant) ? 2 : 1;
    else
        info.record.replace(kDaylightDate, 16, QByteArray(16, '\0'))
            .replace(kStandardDate, 16, QByteArray(16, '\0'))
            .replace(kDaylightBias, 4, QByteArray(4, '\0'));
    return info;
}

QByteArray GetTimeZone()
{
    ui::current().waitWindow(QStringLiteral("*** Retrieving current TimeZone info..."));
    QByteArray record = machineInformation().record;
    ui::current().clearWaitWindow();
    return record;
}

void SetTimeZone(const QByteArray& record)
{
    qCWarning(lcTime).noquote() << "A request to change the machine's time zone (bias"
                                << (record.size() >= 4 ? get32(record, 0) : 0)
                                << "minutes) was not carried out: the machine's time zone is its"
                                   " administrator's to set.";
}

QDateTime GetGMTTime(const std::optional<QDateTime>& localTime)
{
    if (!localTime) {
        QDateTime now = os::clock().now().toUTC();
        return now.addMSecs(-now.time().msec());
    }
    const QTimeZone zone = os::machineTimeZone();
    const QDateTime wall(localTime->date(), localTime->time(), Qt::UTC);
    const std::vector<Stretch> stretches = stretchesAround(zone, wall);
    for (size_t i = 0; i < stretches.size(); ++i) {
        const QDateTime utc = wall.addSecs(-stretches[i].offset);
        const bool afterStart = !stretches[i].start.isValid() || utc >= stretches[i].start;
        const bool beforeEnd = i + 1 == stretches.size() || utc < stretches[i + 1].start;
        if (afterStart && beforeEnd)
            return utc;
    }
    // A time the change skips: the offset of the stretch before the gap.
    for (size_t i = 0; i + 1 < stretches.size(); ++i) {
        if (wall.addSecs(-stretches[i].offset) >= stretches[i + 1].start &&
            wall.addSecs(-stretches[i + 1].offset) < stretches[i + 1].start)
            return wall.addSecs(-stretches[i].offset);
    }
    return wall.addSecs(-stretches.front().offset);
}

int GetAdjustToPSTMinutes()
{
    const int minutes = adjustMinutes(machineInformation());
    if (minutes < -720 || minutes > 720)
        return 0;
    return minutes - 480;
}

QString GetAdjustToPSTMinutes(const Value& /*any: only its presence counts*/)
{
    const TimeZoneInformation info = machineInformation();
    const int minutes = adjustMinutes(info);
    if (minutes < -720 || minutes > 720)
        return QStringLiteral("0");
    QString name;
    for (int i = 0; i < 12; ++i) {
        const int c = get16(info.record, kStandardName + 2 * i);
        if (c != 0)
            name += QChar(char16_t(c));
    }
    return pieces({QStringLiteral("%1").arg(info.code, 10), name, changeText(info.record, kDaylightDate),
                   changeText(info.record, kStandardDate)});
}

QString GetTimeZoneType(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("StandardDate member");
    case 2:
        return QStringLiteral("DaylightDate member");
    case 0:
        return QStringLiteral("The system cannot determine the current time zone");
    default:
        return QStringLiteral("The Time Zone ID is invalid");
    }
}

} // namespace tt
