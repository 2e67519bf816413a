#include "platform/ftp/RemoteListing.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace tt::ftp {
namespace {

struct Line
{
    const char* text;
    ListingFormat format;
    const char* name; // nullptr: the line names no entry
    qint64 size;
    bool isDirectory;
};

TEST(RemoteListing, ReadsTheLinesOfUnixDosAndMlsdListings)
{
    const Line lines[] = {
        {"-rw-r--r--   1 owner    group       12345 Jan 02 09:30 CUST1_20260102.CR", ListingFormat::List,
         "CUST1_20260102.CR", 12345, false},
        {"-rw-r--r--   1 1000     1000           7 Dec 31  2025 old report.SR", ListingFormat::List,
         "old report.SR", 7, false},
        {"-rw-------   1 owner         99 Feb  3 10:00 no-group.WSR", ListingFormat::List, "no-group.WSR", 99,
         false},
        {"drwxr-xr-x   2 owner    group        4096 Mar 15 08:00 Reports", ListingFormat::List, "Reports",
         4096, true},
        {"lrwxrwxrwx   1 owner    group          11 Mar 15 08:00 latest.CR -> a/b.CR", ListingFormat::List,
         "latest.CR", 11, false},
        {"-rw-r--r--   1 owner    group           3 Jan 02 09:30 ../x.CR", ListingFormat::List, "../x.CR", 3,
         false},
        {"-rw-r--r--+  1 owner    group          42 Jan 02 09:30 acl.CR\r", ListingFormat::List, "acl.CR", 42,
         false},
        {"01-02-26  09:30AM                12345 CUST1_A.CR", ListingFormat::List, "CUST1_A.CR", 12345,
         false},
        {"12-31-2025  11:59PM       <DIR>          In Box", ListingFormat::List, "In Box", -1, true},
        {"type=file;size=512;modify=20260102093000; CUST1 b.CR", ListingFormat::Mlsd, "CUST1 b.CR", 512,
         false},
        {"Type=dir;Modify=20260102093000; Reports", ListingFormat::Mlsd, "Reports", -1, true},
        {"modify=20260102093000;type=file; nosize.SR", ListingFormat::Mlsd, "nosize.SR", -1, false},
        {"type=file;size=9;  leading blank.CR", ListingFormat::Mlsd, " leading blank.CR", 9, false},
        {"total 12", ListingFormat::List, nullptr, 0, false},
        {"drwxr-xr-x   2 owner    group        4096 Mar 15 08:00 ..", ListingFormat::List, nullptr, 0, false},
        {"type=cdir;modify=20260102093000; /in", ListingFormat::Mlsd, nullptr, 0, false},
        {"type=pdir;modify=20260102093000; /", ListingFormat::Mlsd, nullptr, 0, false},
        {"garbage without any layout", ListingFormat::List, nullptr, 0, false},
        {"", ListingFormat::List, nullptr, 0, false},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.text);
        const QList<RemoteEntry> entries = parseListing(QByteArrayView(l.text), l.format);
        if (!l.name) {
            EXPECT_TRUE(entries.isEmpty());
            continue;
        }
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].name, QString::fromUtf8(l.name));
        EXPECT_EQ(entries[0].rawName, QByteArray(l.name));
        EXPECT_EQ(entries[0].size, l.size);
        EXPECT_EQ(entries[0].isDirectory, l.isDirectory);
    }
}

TEST(RemoteListing, KeepsTheServersBytesOfANameAndShowsThemAsText)
{
    const QByteArray body = "-rw-r--r-- 1 o g 1 Jan 02 09:30 Bericht_\xc3\xa4.CR\r\n"
                            "-rw-r--r-- 1 o g 2 Jan 02 09:30 Rapport_\xe9.CR\r\n";
    const QList<RemoteEntry> entries = parseListing(body, ListingFormat::List);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, QStringLiteral("Bericht_\u00e4.CR")); // UTF-8
    EXPECT_EQ(entries[1].name, QStringLiteral("Rapport_\u00e9.CR")); // not UTF-8: Windows-1252
    EXPECT_EQ(entries[1].rawName, QByteArray("Rapport_\xe9.CR"));
}

TEST(RemoteListing, CountsTheLinesItCannotRead)
{
    const struct
    {
        const char* body;
        ListingFormat format;
        int entries;
        int unreadable;
    } cases[] = {
        {"total 0\r\n\r\n", ListingFormat::List, 0, 0}, // an empty folder
        {"type=cdir; /in\r\ntype=pdir; /\r\n", ListingFormat::Mlsd, 0, 0},
        {"2026-01-02 09:30 1234A.CR\r\n2026-01-02 09:31 1234B.CR\r\n", ListingFormat::List, 0, 2},
        {"\x8f\x02\xff garbage \x01\r\n\x7f\x45LF\r\n", ListingFormat::List, 0, 2},
        {"-rw-r--r-- 1 o g 7 Jan 02 09:30 1234A.CR\r\nnot a line\r\n", ListingFormat::List, 1, 1},
        {"noblank\r\n", ListingFormat::Mlsd, 0, 1},
        {"2026-01-02 09:30 17 1234A.CR\r\nsize=1 x.CR\r\ntype=file;;size=1; y.CR\r\n", ListingFormat::Mlsd, 0,
         3},
        {"\xc0\x1e\x94=\x8d\x3f; \xfe\x8b*\r\ntype=file;size=1\x01; x.CR\r\n\xd2\xa7=\xee; y.CR\r\n",
         ListingFormat::Mlsd, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        int unreadable = -1;
        EXPECT_EQ(parseListing(QByteArrayView(c.body), c.format, &unreadable).size(), c.entries);
        EXPECT_EQ(unreadable, c.unreadable);
    }
}

TEST(RemoteListing, NoShapeOfListingMakesTheReadingSlow)
{
    constexpr qsizetype kSize = 512 * 1024;
    const auto repeated = [](QByteArray piece, qsizetype size) {
        QByteArray body;
        body.reserve(size + piece.size());
        while (body.size() < size)
            body += piece;
        return body;
    };
    // Lines just under the longest one read, so that every byte of them is scanned.
    const auto lines = [&](const QByteArray& head, const QByteArray& piece) {
        const QByteArray line = head + repeated(piece, kMaxListingLineBytes - head.size() - piece.size());
        return repeated(line + "\r\n", kSize);
    };
    const struct
    {
        const char* shape;
        QByteArray body;
        ListingFormat format;
    } cases[] = {
        {"one line of digits", QByteArray(kSize, '7'), ListingFormat::List},
        {"one entry line of digits", "-rw-r--r-- 1 o g " + QByteArray(kSize, '7'), ListingFormat::List},
        {"one line of one-digit fields", repeated("1 ", kSize), ListingFormat::List},
        {"one line of blanks", QByteArray(kSize, ' '), ListingFormat::List},
        {"line ends only", QByteArray(kSize, '\n'), ListingFormat::List},
        {"lines of digits", lines("", "1234567890"), ListingFormat::List},
        {"entry lines of digits", lines("-rw-r--r-- 1 o g ", "1234567890"), ListingFormat::List},
        {"entry lines of sizes", lines("-rw-r--r-- ", "1 "), ListingFormat::List},
        {"lines of months without a time", lines("-rw-r--r-- 1 o g ", "12 Jan 1 "), ListingFormat::List},
        {"lines of months and days", lines("-rw-r--r-- 1 o g 1 ", "Jan 02 Feb "), ListingFormat::List},
        {"lines of dates", lines("", "01-02-26 09:30AM "), ListingFormat::List},
        {"lines of facts", lines("", "type=file;size=1;"), ListingFormat::Mlsd},
        {"lines of equals", lines("", "===;"), ListingFormat::Mlsd},
    };
    // The bound is relative to an ordinary listing of the same size read in the same run, so a
    // loaded machine or a sanitized build moves both alike; a quadratic reading of these shapes
    // takes seconds to minutes.
    const QByteArray ordinary = repeated("-rw-r--r-- 1 o g 1234 Jan 02 09:30 1234A.CR\r\n", kSize);
    QElapsedTimer reference;
    reference.start();
    int ordinaryUnreadable = 0;
    ASSERT_FALSE(parseListing(ordinary, ListingFormat::List, &ordinaryUnreadable).isEmpty());
    const qint64 boundMs = std::max<qint64>(50, 10 * reference.elapsed());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        QElapsedTimer clock;
        clock.start();
        int unreadable = 0;
        const QList<RemoteEntry> entries = parseListing(c.body, c.format, &unreadable);
        EXPECT_LT(clock.elapsed(), boundMs);
        EXPECT_TRUE(entries.isEmpty());
    }

    // A line over the limit is skipped unread; the lines around it still count.
    const QByteArray body = "-rw-r--r-- 1 o g 7 Jan 02 09:30 1234A.CR\r\n" +
                            QByteArray(kMaxListingLineBytes + 1, 'x') +
                            "\r\n-rw-r--r-- 1 o g 8 Jan 02 09:30 1234B.CR\r\n";
    int unreadable = 0;
    const QList<RemoteEntry> entries = parseListing(body, ListingFormat::List, &unreadable);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].name, QStringLiteral("1234B.CR"));
    EXPECT_EQ(unreadable, 1);
}

} // namespace
} // namespace tt::ftp
