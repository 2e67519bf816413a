#include "communications/TavrelTransCore.h"

#include "platform/data/WorkArea.h"
#include "tests/support/ProgramFolder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tt;
using namespace tt::comm;

TEST(TavrelTransCore, SelectsAClearinghouseAndBuildsItsTree)
{
    test::ProgramFolder folder;
    TavrelTransCore core;
    ASSERT_TRUE(core.Load());
    EXPECT_EQ(core.chInfo().Buffering(), data::BufferMode::Table);
    EXPECT_EQ(core.siteInfo().Buffering(), data::BufferMode::Row);
    EXPECT_FALSE(core.clearinghouseFound());
    EXPECT_EQ(core.commTypeText(), QString());

    ASSERT_TRUE(core.SetCommProperties(2));
    EXPECT_EQ(core.chInfo().Field(u"iChId").number(), 2);
    EXPECT_EQ(core.claimsFolders().cOutBoxFolder,
              folder.file(QStringLiteral("Claims/VIDORA DIVUVUR/OutBox/")));
    EXPECT_TRUE(QDir(core.claimsFolders().cXRayArchiveFolder).exists());
    EXPECT_EQ(core.commTypeText(), QStringLiteral("FTP"));

    // Any type but 1 is FTP; 1 is dial-up.
    for (auto [type, text] : {std::pair{0, "FTP"}, std::pair{3, "FTP"}, std::pair{1, "DIAL-UP"}}) {
        ASSERT_TRUE(core.chInfo().Replace(u"nCommType", Value(type)));
        EXPECT_EQ(core.commTypeText(), QString::fromLatin1(text)) << type;
    }

    // An id that no row has keeps the folders of the last one found.
    const ClaimsFolderTree before = core.claimsFolders();
    EXPECT_FALSE(core.SetCommProperties(7));
    EXPECT_FALSE(core.clearinghouseFound());
    EXPECT_EQ(core.claimsFolders().cOutBoxFolder, before.cOutBoxFolder);
    EXPECT_EQ(core.commTypeText(), QString());
}
