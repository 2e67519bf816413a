#include "communications/ClaimIntake.h"

#include "communications/Batches.h"
#include "tests/communications/ClaimsToSendTestSupport.h"

#include <QRegularExpression>

using namespace tt;
using namespace Qt::StringLiterals;
using namespace tt::comm;

namespace {

const QString kClaimErrors = QStringLiteral("The following errors occurred during moving of claim files:");
const QString kXRayErrors = QStringLiteral("The following errors occurred during moving of X-Ray files:");

class ClaimIntakeTest : public test::ClaimsFixture
{
protected:
    ClaimIntake intake{core};

    QString day(const QDate& d = QDate(2026, 3, 14)) const { return d.toString(QStringLiteral("yyyyMMdd")); }
};

TEST_F(ClaimIntakeTest, NumbersEachDaysClaimFilesInListingOrder)
{
    EXPECT_EQ(intake.GetNewBatchNumber(), QStringLiteral("01"));
    put(claimsIn + QStringLiteral("CLAIM.TXT"), "first");
    put(claimsIn + QStringLiteral("claim2.x12"), "second");
    put(claimsIn + QStringLiteral("NOEXT"), "third");
    put(claimsIn + QStringLiteral("SUB/INNER.TXT"), "in a subfolder");
    put(claimsIn + QStringLiteral(".HIDDEN.TXT"), "hidden");

    intake.MoveClaimFiles();

    const QString d = day();
    const QString first = QStringLiteral("123456") + d + QStringLiteral("01_TXT.DEN");
    EXPECT_EQ(names(outBox()),
              (QStringList{first, QStringLiteral("123456") + d + QStringLiteral("02_X12.DEN"),
                           QStringLiteral("123456") + d + QStringLiteral("03_.DEN")}));
    EXPECT_EQ(read(outBox() + first), "first");
    EXPECT_EQ(names(claimsIn), QStringList{QStringLiteral(".HIDDEN.TXT")});
    EXPECT_TRUE(QFile::exists(claimsIn + QStringLiteral("SUB/INNER.TXT")));
    const QDate today(2026, 3, 14);
    EXPECT_EQ(batchRows(),
              (std::vector<test::BatchRow>{
                  {today, 1, QStringLiteral("D"), QStringLiteral("CLAIM.TXT"), 0, QStringLiteral("0")},
                  {today, 2, QStringLiteral("D"), QStringLiteral("CLAIM2.X12"), 0, QStringLiteral("0")},
                  {today, 3, QStringLiteral("D"), QStringLiteral("NOEXT"), 0, QStringLiteral("0")}}));
    ASSERT_FALSE(ui.transientTexts().isEmpty());
    EXPECT_EQ(ui.transientTexts().first(), QStringLiteral("Copying => ") + claimsIn +
                                               QStringLiteral("CLAIM.TXT") + QStringLiteral("\r\nto ") +
                                               outBox() + first);
    EXPECT_EQ(ui.shownTransientText(), QString());

    // Later the same day the numbers go on; after midnight they start again.
    clock.advance(std::chrono::hours(3));
    put(claimsIn + QStringLiteral("LATER.TXT"), "later");
    intake.MoveClaimFiles();
    EXPECT_TRUE(QFile::exists(outBox() + QStringLiteral("123456") + d + QStringLiteral("04_TXT.DEN")));
    EXPECT_EQ(intake.GetNewBatchNumber(), QStringLiteral("05"));

    clock.setNow(QDateTime(QDate(2026, 3, 15), QTime(0, 0, 5)));
    EXPECT_EQ(intake.GetNewBatchNumber(), QStringLiteral("01"));
    put(claimsIn + QStringLiteral("NIGHT.TXT"), "night");
    intake.MoveClaimFiles();
    EXPECT_TRUE(QFile::exists(outBox() + QStringLiteral("123456") + day(QDate(2026, 3, 15)) +
                              QStringLiteral("01_TXT.DEN")));
    EXPECT_EQ(batchRows().back().number, 1);
    EXPECT_EQ(batchRows().back().date, QDate(2026, 3, 15));
}

TEST_F(ClaimIntakeTest, GoesOnWithThreeDigitsAfterTheDaysNinetyNinth)
{
    for (int i = 0; i < 99; ++i)
        ASSERT_TRUE(recordBatch(core.batches(), QDate(2026, 3, 14), QStringLiteral("EARLIER")));
    put(claimsIn + QStringLiteral("CLAIM.TXT"), "x");
    intake.MoveClaimFiles();
    EXPECT_EQ(names(outBox()), QStringList{QStringLiteral("123456") + day() + QStringLiteral("100_TXT.DEN")});
    EXPECT_EQ(batchRows().back().number, 100);
}

TEST_F(ClaimIntakeTest, NeverReplacesAFileWaitingInTheOutBox)
{
    setSite({{QStringLiteral("cCustomerId"), Value(QStringLiteral(" ab12 "))}});
    // Left there with no row of their own, e.g. from a restored database; case does not matter.
    put(outBox() + QStringLiteral("AB12") + day() + QStringLiteral("01_TXT.DEN"), "waiting");
    put(outBox() + QStringLiteral("ab12") + day() + QStringLiteral("02_txt.den"), "waiting too");
    put(claimsIn + QStringLiteral("CLAIM.TXT"), "new");

    intake.MoveClaimFiles();

    EXPECT_EQ(read(outBox() + QStringLiteral("AB12") + day() + QStringLiteral("01_TXT.DEN")), "waiting");
    EXPECT_EQ(read(outBox() + QStringLiteral("AB12") + day() + QStringLiteral("03_TXT.DEN")), "new");
    ASSERT_EQ(batchRows().size(), 1u);
    EXPECT_EQ(batchRows()[0].number, 3);
    EXPECT_EQ(intake.GetNewBatchNumber(), QStringLiteral("04"));
}

TEST_F(ClaimIntakeTest, ImagesKeepTheirNamesAndReplaceOneWaiting)
{
    put(outBox() + QStringLiteral("XRAY1.TIF"), "old");
    put(imagesIn + QStringLiteral("xray1.tif"), "new");
    put(imagesIn + QStringLiteral("NOTE.TXT"), "any type moves");

    intake.MoveXRayFiles();

    EXPECT_EQ(names(outBox()), (QStringList{QStringLiteral("NOTE.TXT"), QStringLiteral("XRAY1.TIF")}));
    EXPECT_EQ(read(outBox() + QStringLiteral("XRAY1.TIF")), "new");
    EXPECT_TRUE(names(imagesIn).isEmpty());
    EXPECT_TRUE(batchRows().empty());
}

TEST_F(ClaimIntakeTest, AFailedCopyKeepsTheFileAndWritesNoRow)
{
    put(claimsIn + QStringLiteral("A.TXT"), "a");
    put(claimsIn + QStringLiteral("B.TXT"), "b");
    // A folder of the tree removed while the program runs.
    ASSERT_TRUE(QDir(outBox()).removeRecursively());
    ui.expectMessageBox(ui::kAnswerOk).style(ui::kIconStop).title(QStringLiteral("TavrelTran Error"));

    intake.MoveClaimFiles();

    ASSERT_EQ(ui.prompts().size(), 1);
    // Each entry: the source, CR LF, "Error: " number " Line: " line " " message; nothing between.
    const QRegularExpression shape(
        QStringLiteral("^") + QRegularExpression::escape(kClaimErrors + u"\r\n"_s) +
        QRegularExpression::escape(claimsIn + u"A.TXT"_s) + u"\r\nError: -?\\d+ Line: \\d+ [^\r]+"_s +
        QRegularExpression::escape(claimsIn + u"B.TXT"_s) + u"\r\nError: -?\\d+ Line: \\d+ [^\r]+$"_s);
    EXPECT_TRUE(shape.match(ui.prompts()[0].text).hasMatch()) << ui.prompts()[0].text.toStdString();
    EXPECT_EQ(names(claimsIn), (QStringList{QStringLiteral("A.TXT"), QStringLiteral("B.TXT")}));
    EXPECT_TRUE(batchRows().empty());
    EXPECT_EQ(intake.GetNewBatchNumber(), QStringLiteral("01"));
}

TEST_F(ClaimIntakeTest, ACustomerIdThatNamesAFolderTakesNothing)
{
    setSite({{QStringLiteral("cCustomerId"), Value(QStringLiteral("../../x"))}});
    put(claimsIn + QStringLiteral("A.TXT"), "a");
    ui.expectMessageBox(ui::kAnswerOk).style(ui::kIconStop).textContains(kClaimErrors);

    intake.MoveClaimFiles();

    EXPECT_EQ(names(claimsIn), QStringList{QStringLiteral("A.TXT")});
    EXPECT_TRUE(names(outBox()).isEmpty());
    EXPECT_TRUE(batchRows().empty());
}

TEST_F(ClaimIntakeTest, ASourceThatCannotBeDeletedIsTakenBack)
{
    put(claimsIn + QStringLiteral("CLAIM.TXT"), "claim");
    put(imagesIn + QStringLiteral("IMAGE.TIF"), "image");
    {
        test::UndeletableFolder claimsLocked(claimsIn);
        test::UndeletableFolder imagesLocked(imagesIn);
        if (!claimsLocked.active() || !imagesLocked.active())
            GTEST_SKIP() << "nothing here keeps this user from deleting a file";
        ui.expectMessageBox(ui::kAnswerOk)
            .textContains(kClaimErrors + u"\r\n"_s + claimsIn + u"CLAIM.TXT\r\nError: "_s)
            .style(ui::kIconStop)
            .title(QStringLiteral("TavrelTran Error"));
        ui.expectMessageBox(ui::kAnswerOk)
            .textContains(kXRayErrors + u"\r\n"_s + imagesIn + u"IMAGE.TIF\r\nError: "_s)
            .style(ui::kIconStop)
            .title(QStringLiteral("TavrelTran Error"));

        intake.MoveClaimFiles();
        intake.MoveXRayFiles();

        EXPECT_TRUE(names(outBox()).isEmpty());
        EXPECT_TRUE(batchRows().empty());
        EXPECT_TRUE(QFile::exists(claimsIn + QStringLiteral("CLAIM.TXT")));
        EXPECT_TRUE(QFile::exists(imagesIn + QStringLiteral("IMAGE.TIF")));
    }
    // Once the folder lets go, each file is taken in once.
    intake.MoveClaimFiles();
    intake.MoveXRayFiles();
    EXPECT_EQ(names(outBox()), (QStringList{QStringLiteral("123456") + day() + QStringLiteral("01_TXT.DEN"),
                                            QStringLiteral("IMAGE.TIF")}));
    ASSERT_EQ(batchRows().size(), 1u);
    EXPECT_EQ(batchRows()[0].origFileName, QStringLiteral("CLAIM.TXT"));
}

TEST_F(ClaimIntakeTest, TakesNothingWhereItMustNot)
{
    put(claimsIn + QStringLiteral("CLAIM.TXT"), "claim");
    put(imagesIn + QStringLiteral("IMAGE.TIF"), "image");
    const QStringList programFolderBefore = names(folder.path());

    // No clearinghouse found: nothing may go to the program folder instead of an OutBox.
    {
        TavrelTransCore fresh;
        ASSERT_TRUE(fresh.Load());
        ClaimIntake none(fresh);
        none.MoveClaimFiles();
        none.MoveXRayFiles();
        EXPECT_EQ(none.GetNewBatchNumber(), QStringLiteral("01"));
    }
    EXPECT_FALSE(core.SetCommProperties(99)); // the folders of the last one stay, but it is gone
    intake.MoveClaimFiles();
    intake.MoveXRayFiles();
    EXPECT_TRUE(QFile::exists(claimsIn + QStringLiteral("CLAIM.TXT")));
    EXPECT_TRUE(QFile::exists(imagesIn + QStringLiteral("IMAGE.TIF")));
    EXPECT_EQ(names(folder.path()), programFolderBefore);
    EXPECT_TRUE(names(outBox()).isEmpty());

    // An empty, a missing, and the OutBox itself as the external folder: silently nothing.
    ASSERT_TRUE(core.SetCommProperties(1));
    put(outBox() + QStringLiteral("WAITING.DEN"), "waiting");
    for (const QString& path : {QString(), folder.file(QStringLiteral("Missing/")), outBox()}) {
        setSite({{QStringLiteral("cExternal_Claim_Path"), Value(path)},
                 {QStringLiteral("cExternal_XRay_Path"), Value(path)}});
        intake.MoveClaimFiles();
        intake.MoveXRayFiles();
        EXPECT_EQ(names(outBox()), QStringList{QStringLiteral("WAITING.DEN")}) << path.toStdString();
    }
    EXPECT_TRUE(batchRows().empty());
    EXPECT_TRUE(ui.prompts().isEmpty());
}

} // namespace
