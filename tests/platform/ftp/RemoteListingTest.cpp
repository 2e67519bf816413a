#include "platform/ftp/RemoteListing.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace tt::ftp
