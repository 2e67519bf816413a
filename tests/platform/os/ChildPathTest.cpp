#include "platform/os/ChildPath.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ChildPath, PlainNamesBecomeChildrenOfTheFolder)
{
    const QString folder = u"/srv/tt/Claims/InBox/"_s;
    for (const QString& name :
         {u"REPORT_EF.TXT"_s, u"claim 01.ef"_s, u".profile"_s, u"..data"_s, u"a..b"_s, u"Caf\u00E9.txt"_s}) {
        auto path = tt::os::childPath(folder, name);
        ASSERT_TRUE(path.has_value()) << name.toStdString();
        EXPECT_EQ(*path, u"/srv/tt/Claims/InBox/"_s + name);
    }
    EXPECT_EQ(tt::os::childPath(u"/srv/tt"_s, u"A.TXT"_s).value_or(QString()), u"/srv/tt/A.TXT"_s);
}

TEST(ChildPath, NamesThatLeaveTheFolderOrHideAnotherAreRefused)
{
    const QString folder = u"/srv/tt/Claims/InBox"_s;
    for (const QString& name : {QString(),
                                u"."_s,
                                u".."_s,
                                u"..."_s,
                                u". ."_s,
                                u"../x"_s,
                                u"..\\x"_s,
                                u"a/b"_s,
                                u"a\\b"_s,
                                u"/etc/passwd"_s,
                                u"\\\\server\\share"_s,
                                u"C:\\x"_s,
                                u"C:x"_s,
                                u"file.txt:stream"_s,
                                QString(u"a\0b"_s),
                                u"a\nb"_s,
                                u"a\rb"_s,
                                u"tab\there"_s,
                                u"del\u007F"_s,
                                u"c1\u0085"_s}) {
        auto path = tt::os::childPath(folder, name);
        EXPECT_FALSE(path.has_value()) << name.toStdString();
        if (!path) {
            EXPECT_FALSE(path.error().message.contains(u'\0')) << "the message shows no control character";
        }
    }
}

} // namespace
