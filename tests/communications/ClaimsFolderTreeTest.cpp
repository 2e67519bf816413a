#include "communications/ClaimsFolderTree.h"

#include "tests/support/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tt::comm;

TEST(ClaimsFolderTree, BuildsTheTenFoldersAndCreatesTheMissingOnes)
{
    tt::test::ProgramFolder folder;
    auto tree = ClaimsFolderTree::forClearinghouse(QStringLiteral("  VIDORA DIVUVUR  "), folder.path());
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->cClaimsFolder, folder.path() + QStringLiteral("Claims/VIDORA DIVUVUR/"));
    EXPECT_EQ(tree->cConfirmationArchiveFolder,
              tree->cClaimsFolder + QStringLiteral("Archive/Confirmation Reports/"));
    EXPECT_EQ(tree->cXRayArchiveFolder, tree->cClaimsFolder + QStringLiteral("Archive/XRays/"));

    ASSERT_TRUE(tree->createMissing());
    for (const QString& f :
         {tree->cInBoxFolder, tree->cOutBoxFolder, tree->cLogFolder, tree->cClaimsArchiveFolder,
          tree->cStatusArchiveFolder, tree->cErrorArchiveFolder, tree->cXRayArchiveFolder})
        EXPECT_TRUE(QDir(f).exists()) << f.toStdString();

    // A second selection changes nothing that is there.
    folder.write(QStringLiteral("Claims/VIDORA DIVUVUR/OutBox/A.DEN"), "claim");
    const auto before = QFileInfo(tree->cOutBoxFolder + QStringLiteral("A.DEN")).lastModified();
    ASSERT_TRUE(tree->createMissing());
    EXPECT_EQ(folder.read(QStringLiteral("Claims/VIDORA DIVUVUR/OutBox/A.DEN")), QByteArray("claim"));
    EXPECT_EQ(QFileInfo(tree->cOutBoxFolder + QStringLiteral("A.DEN")).lastModified(), before);
}

TEST(ClaimsFolderTree, ANameNeverReachesOutsideTheTree)
{
    tt::test::ProgramFolder folder;
    EXPECT_FALSE(ClaimsFolderTree::forClearinghouse(QStringLiteral("   "), folder.path()));
    EXPECT_FALSE(ClaimsFolderTree::forClearinghouse(QStringLiteral(".."), folder.path()));
    auto tree = ClaimsFolderTree::forClearinghouse(QStringLiteral("../../etc"), folder.path());
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->cClaimsFolder, folder.path() + QStringLiteral("Claims/.._.._etc/"));
    EXPECT_EQ(clearinghouseFolderName(QStringLiteral("A\\B")), QStringLiteral("A_B"));
}

TEST(ClaimsFolderTree, FoldersThatDifferOnlyInCaseAreTheSameFolders)
{
    // As the practice's claim file builder left them, with the clearinghouse's name as the
    // practice's data spells it.
    tt::test::ProgramFolder folder;
    for (const char* made :
         {"claims/Vidora Divuvur/Outbox", "claims/Vidora Divuvur/archive/CLAIMS", "claims/VIDORA DIVUVUR x"})
        ASSERT_TRUE(QDir().mkpath(folder.file(QString::fromLatin1(made))));
    auto tree = ClaimsFolderTree::forClearinghouse(QStringLiteral("VIDORA DIVUVUR"), folder.path());
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->cOutBoxFolder, folder.path() + QStringLiteral("claims/Vidora Divuvur/Outbox/"));
    EXPECT_EQ(tree->cClaimsArchiveFolder,
              folder.path() + QStringLiteral("claims/Vidora Divuvur/archive/CLAIMS/"));
    EXPECT_EQ(tree->cInBoxFolder, folder.path() + QStringLiteral("claims/Vidora Divuvur/InBox/"));
    ASSERT_TRUE(tree->createMissing());
    EXPECT_EQ(
        QDir(folder.file(QStringLiteral("claims"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList{QStringLiteral("VIDORA DIVUVUR x"), QStringLiteral("Vidora Divuvur")}));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("Claims"))));
}
