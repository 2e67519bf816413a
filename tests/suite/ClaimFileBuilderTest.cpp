/*
 * Exercises the builder that turns checked claims into batch files in a clearinghouse's outbox,
 * with no window involved. A test adds claims to the session and opens a builder, which counts
 * them, finds or makes the folder tree and lists the waiting files. It then creates, views or
 * deletes by row number, where row 0 means a new batch and row 1 the first waiting file. File
 * names, bytes and the next batch number show the outcome. Message boxes, prints and edits are
 * scripted through ScriptedUi and must be expected before the call that raises them.
 */
#include "suite/ClaimFileBuilder.h"

#include "ClaimPracticeFixture.h"
#include "TestFormatter.h"

#include "platform/data/Keys.h"
#include "platform/os/FolderListing.h"
#include "suite/checkforerrors.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScriptedUi.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace tt::test {
namespace {

class ClaimFileBuilderTest : public ClaimPracticeFixture
{
protected:
    void SetUp() override
    {
        ClaimPracticeFixture::SetUp();
        TestFormatter::install();
    }
    // Undoes SetUp() in reverse, so the formatter goes while the practice is still there.
    void TearDown() override
    {
        TestFormatter::uninstall();
        ClaimPracticeFixture::TearDown();
    }
    // Three dental claims, the second rejected (no place of service), all checked already.
    void addCheckedClaims()
    {
        // lTested on all three keeps open() from running the check. The second counts as rejected
        // because it lacks lPassed.
        addClaim(1, QStringLiteral("100001"),
                 {{QStringLiteral("lTested"), true}, {QStringLiteral("lPassed"), true}});
        addClaim(2, QStringLiteral("100002"),
                 {{QStringLiteral("lTested"), true}, {QStringLiteral("ClaimAmt"), 20.25}});
        addClaim(3, QStringLiteral("100003"),
                 {{QStringLiteral("lTested"), true}, {QStringLiteral("lPassed"), true}});
    }
    // A failed open is recorded but the builder is still returned, so the test goes on and its
    // later checks show the state it was left in.
    std::unique_ptr<suite::ClaimFileBuilder> open(const QString& type = QStringLiteral("D"), int location = 0)
    {
        auto builder = std::make_unique<suite::ClaimFileBuilder>(*m_session, type, location);
        EXPECT_OK(builder->open());
        return builder;
    }
    QString outBox() const { return claimsRoot() + QStringLiteral("Vidora Divuvur/OutBox/"); }
    QStringList names(const suite::ClaimFileBuilder& b) const
    {
        QStringList out;
        for (const auto& f : b.files())
            out << f.name;
        return out;
    }
    // Every file under the claims root, hidden ones included, relative to it.
    QStringList everyFile() const
    {
        // Hidden files are included so that a temporary file left behind would show up. The list
        // is sorted because the iterator promises no order, and a missing root gives an empty
        // list.
        QStringList out;
        QDirIterator it(claimsRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(claimsRoot()).relativeFilePath(it.next());
        out.sort();
        return out;
    }
    // Renames the clearinghouse in the first ChInfo row; a builder opened afterwards sees the new
    // name.
    void setName(const char* name)
    {
        data::WorkArea* ch = common(QStringLiteral("ChInfo"));
        ASSERT_OK(ch->GoTop());
        ASSERT_OK(ch->Replace(u"Name", Value(QString::fromUtf8(name))));
    }
    // Adds rows dated with the fixture's today, each taking the next batch number. They move the
    // day's numbering on without writing a file: after five of them the next batch is 06.
    void addBatches(int count)
    {
        data::WorkArea* batches = common(QStringLiteral("Batches"));
        for (int i = 0; i < count; ++i)
            ASSERT_OK(data::insertWithNextValue(*batches, QStringLiteral("nBatchNumber"),
                                                QStringLiteral("dBatchDate"), Value(m_clock.today())));
    }
};

TEST_F(ClaimFileBuilderTest, OpeningChecksTheUntestedCountsAndMakesTheTree)
{
    addClaim(1, QStringLiteral("100001"));
    addClaim(2, QStringLiteral("100002"), {{QStringLiteral("Pos"), ""}, {QStringLiteral("ClaimAmt"), 20.25}});
    // Tested but not passed. It still ends up among the passed, because the untested claims make
    // open() run the check, which takes this one in as well.
    addClaim(3, QStringLiteral("100003"), {{QStringLiteral("lTested"), true}});
    // A medical claim, left out of the counts of a builder opened for dental ones.
    addClaim(4, QStringLiteral("100004"), {{QStringLiteral("cPrimary_Claim_Type"), "M"}});
    ScriptedUi ui;
    // Expected before open(), since the check and its report run inside that call.
    ui.expectPrint(false).text(QStringLiteral("Claim Check Report"));
    auto b = open();
    EXPECT_EQ(b->selected(), 3);
    EXPECT_EQ(b->rejected(), 1);
    EXPECT_EQ(b->passed(), 2);
    // 20.25 belongs to the rejected claim, which leaves 201.00 for the two that passed.
    EXPECT_DOUBLE_EQ(b->selectedAmount(), 221.25);
    EXPECT_EQ(suite::claimAmountText(b->rejectedAmount()), QStringLiteral("$      20.25"));
    // Small amounts are padded after the dollar sign; a large one gets its commas and is not cut.
    EXPECT_EQ(suite::claimAmountText(1234567.5), QStringLiteral("$ 1,234,567.50"));
    EXPECT_EQ(suite::claimCountText(b->passed()), QStringLiteral("   2"));
    EXPECT_EQ(b->chName(), QStringLiteral("Vidora Divuvur"));
    EXPECT_EQ(b->claimTypeCaption(), QStringLiteral("DENTAL CLAIMS"));
    EXPECT_TRUE(b->createEnabled());
    for (const char* folder : {"InBox", "OutBox", "Log", "Archive/Claims", "Archive/Confirmation Reports",
                               "Archive/Status", "Archive/Error Reports"})
        EXPECT_TRUE(
            QDir(claimsRoot() + QStringLiteral("Vidora Divuvur/") + QString::fromLatin1(folder)).exists())
            << folder;
    EXPECT_EQ(b->folders().cOutBoxFolder, outBox());
    EXPECT_TRUE(b->files().empty());
}

TEST_F(ClaimFileBuilderTest, AllCheckedRunsNoCheckAndAnExistingOutboxIsFoundIgnoringCase)
{
    addCheckedClaims();
    // Made before open() with other capitals, so the builder has to match folder names without
    // regard to case.
    QDir().mkpath(claimsRoot() + QStringLiteral("vidora divuvur/Outbox"));
    writeClaimFile(QStringLiteral("vidora divuvur/Outbox"), QStringLiteral("OLD.DEN"), {"900001"});
    ScriptedUi ui; // no report
    auto b = open();
    EXPECT_EQ(b->rejected(), 1);
    EXPECT_EQ(names(*b), strings({"OLD.DEN"}));
    // Has meaning on a file system that tells case apart, where a second folder could stand beside
    // the first.
    EXPECT_FALSE(QDir(claimsRoot() + QStringLiteral("Vidora Divuvur")).exists());
    // One waiting file plus the new batch row.
    EXPECT_EQ(b->rowCount(), 2);
}

TEST_F(ClaimFileBuilderTest, CreateWritesTheDaysNumberedBatchWithTheFormattersRecords)
{
    addCheckedClaims();
    ScriptedUi ui;
    auto b = open();
    // Asked twice on purpose: looking at the next number does not use it up, so the second call
    // still says 01.
    ASSERT_OK(b->GetNewBatchNumber());
    EXPECT_EQ(*b->GetNewBatchNumber(), QStringLiteral("01"));
    b->CreateClaimFile(0);
    // The name is built from the customer id 123456, location letter A, the date 20260102, the
    // batch number 01 and the dental extension.
    EXPECT_EQ(names(*b), strings({"123456A2026010201.DEN"}));
    const QByteArray bytes = m_folder.read(
        QStringLiteral("PRACTICES/Practice1/Claims/Vidora Divuvur/OutBox/123456A2026010201.DEN"));
    // Counted at line starts, one record for each passed claim; 100002 was rejected and must not
    // appear.
    EXPECT_EQ(bytes.count("\r\nCA0"), 2);
    EXPECT_TRUE(bytes.contains("100001") && bytes.contains("100003") && !bytes.contains("100002"));
    EXPECT_TRUE(bytes.startsWith("HDR D\r\n"));
    EXPECT_EQ(*b->GetNewBatchNumber(), QStringLiteral("02"));
    b->CreateClaimFile(0);
    EXPECT_EQ(names(*b), strings({"123456A2026010201.DEN", "123456A2026010202.DEN"}));
    // The two batches are all there is under the root, so no working file was left behind.
    EXPECT_EQ(everyFile().size(), 2) << everyFile().join(u' ').toStdString();

    // A later check finds the claims queued in the first file.
    ui.expectPrint(false);
    // Checks the same claims again now that they sit in the outbox; the report must name the
    // clearinghouse and the file that holds them.
    ASSERT_OK(suite::CheckForErrors(*m_session));
    const QString text = pdfPages(ui.printedPdfs().last()).join(u'\n');
    EXPECT_TRUE(
        text.contains(QStringLiteral("CLAIM ALREADY IN QUEUE - Vidora Divuvur - 123456A2026010201.DEN")))
        << text.toStdString();
}

TEST_F(ClaimFileBuilderTest, BatchNumbersSkipNamesTakenAndGoOnPast99)
{
    addCheckedClaims();
    ScriptedUi ui;
    auto b = open();
    addBatches(5);
    EXPECT_EQ(*b->GetNewBatchNumber(), QStringLiteral("06"));
    // Takes number 06 in lower case, while the next file takes 07 in the archive. Both appear
    // after open() and the list is not read again, so creating has to look at the folders itself.
    writeClaimFile(QStringLiteral("Vidora Divuvur/OutBox"), QStringLiteral("123456a2026010206.den"),
                   {"900006"});
    writeClaimFile(QStringLiteral("Vidora Divuvur/Archive/Claims"), QStringLiteral("123456A2026010207.DEN"),
                   {"900007"});
    b->CreateClaimFile(0);
    EXPECT_TRUE(QFile::exists(outBox() + QStringLiteral("123456A2026010208.DEN")));
    // The file whose name differed just in case still holds its single record, so it was neither
    // overwritten nor extended.
    EXPECT_EQ(
        m_folder
            .read(QStringLiteral("PRACTICES/Practice1/Claims/Vidora Divuvur/OutBox/123456a2026010206.den"))
            .count("CA0"),
        1);
    // Each number taken is spent.
    EXPECT_EQ(*b->GetNewBatchNumber(), QStringLiteral("09"));
    // Eight numbers are used by now, and 90 more make 98, so the next is 99.
    addBatches(90);
    EXPECT_EQ(*b->GetNewBatchNumber(), QStringLiteral("99"));
    // With 99 used the next number is 100. It is written with three digits, so the file name grows
    // by one character instead of wrapping round.
    addBatches(1);
    b->CreateClaimFile(0);
    EXPECT_TRUE(QFile::exists(outBox() + QStringLiteral("123456A20260102100.DEN")));
}

TEST_F(ClaimFileBuilderTest, SubmitterAndLocationLetter)
{
    addCheckedClaims();
    ScriptedUi ui;
    // Set for all the rows, yet it replaces the customer id in the name under TLDP alone.
    ASSERT_OK(common(QStringLiteral("Practice"))->Replace(u"cSubmitter_Number", Value("P77")));
    struct Row
    {
        const char* app;
        int location;
        const char* name;
    };
    // Locations 0 and 1 both give A; from there the letter follows the number, 2 giving B and 26
    // giving Z.
    const Row table[] = {{"TDD", 0, "123456A2026010201.DEN"},
                         {"TDD", 1, "123456A2026010201.DEN"},
                         {"TLD", 2, "123456B2026010201.DEN"},
                         {"TDD", 26, "123456Z2026010201.DEN"},
                         {"TLDP", 0, "P77A2026010201.DEN"}};
    for (const Row& r : table) {
        // Changed before the builder is opened, so that each row's builder works under its own
        // application name.
        m_app.appName = QString::fromLatin1(r.app);
        auto b = open(QStringLiteral("D"), r.location);
        EXPECT_EQ(b->batchFileName(QStringLiteral("01")), QString::fromLatin1(r.name)) << r.app << r.location;
    }
    m_app.appName = QStringLiteral("TDD");
    auto medical = open(QStringLiteral("M"));
    EXPECT_EQ(medical->batchFileName(QStringLiteral("03")), QStringLiteral("123456A2026010203.MED"));
    EXPECT_EQ(medical->claimTypeCaption(), QStringLiteral("MEDICAL CLAIMS"));
}

TEST_F(ClaimFileBuilderTest, AClearinghouseNameThatCannotBeAFolderMakesNone)
{
    addCheckedClaims();
    ScriptedUi ui;
    // Names that climb out of the claims folder, add a level, are blank, or hold a colon or a line
    // break. Each must be treated as no clearinghouse at all.
    for (const char* name : {"../x", "a/b", "..", " ", "C:x", "x\ny"}) {
        setName(name);
        auto b = open();
        EXPECT_FALSE(b->clearinghouseFound()) << name;
        EXPECT_EQ(b->chName(), QStringLiteral("*** CLEARINGHOUSE NOT FOUND ***"));
        EXPECT_FALSE(b->createEnabled());
        // No message box is expected: with the button disabled, a direct call must quietly do
        // nothing.
        b->CreateClaimFile(0);
        // Not even the Claims folder is made. From there "../x" would have landed in
        // PRACTICES/Practice1/x, which is looked for below.
        EXPECT_FALSE(QDir(m_folder.file(QStringLiteral("PRACTICES/Practice1/Claims"))).exists()) << name;
        EXPECT_FALSE(QFileInfo::exists(m_folder.file(QStringLiteral("PRACTICES/x"))));
        EXPECT_FALSE(QFileInfo::exists(m_folder.file(QStringLiteral("PRACTICES/Practice1/x"))));
    }
    // An unknown clearinghouse id: the same state.
    setName("Vidora Divuvur");
    ASSERT_OK(claims()->GoTop());
    // Changing the first claim alone is enough to lose the clearinghouse.
    ASSERT_OK(claims()->Replace(u"iPrimaryChId", Value(9)));
    EXPECT_FALSE(open()->clearinghouseFound());
}

TEST_F(ClaimFileBuilderTest, RefusalsWriteNothing)
{
    addCheckedClaims();
    const QString refused = QStringLiteral("The claim file name %1 cannot be used.");
    struct Row
    {
        const char* name;
        std::function<void()> setUp;
        int location;
        QString message;
        int style;
    };
    // The rows run in order and their settings stay: the second puts the customer id back, or the
    // slash would be refused again. Location 27 is one past Z, and the character after Z is "[",
    // which the name check turns down.
    const std::vector<Row> table = {
        {"submitter with a slash",
         [&] { ASSERT_OK(common(QStringLiteral("SiteInfo"))->Replace(u"CustomerId", Value("12/3"))); }, 0,
         refused.arg(QStringLiteral("12/3A2026010201.DEN")), ui::kIconStop},
        {"location 27",
         [&] { ASSERT_OK(common(QStringLiteral("SiteInfo"))->Replace(u"CustomerId", Value("123456"))); }, 27,
         refused.arg(QStringLiteral("123456[2026010201.DEN")), ui::kIconStop},
        {"no formatter",
         [&] {
             data::WorkArea* ch = common(QStringLiteral("ChInfo"));
             ASSERT_OK(ch->GoTop());
             ASSERT_OK(ch->Replace(u"DentalFormatter", Value("  ")));
         },
         0,
         QStringLiteral(
             "Sorry, a Claims Formatter has not yet been setup.\rPlease contact Technical Support A.S.A.P.!"),
         ui::kIconInformation},
        {"unregistered formatter",
         [&] { ASSERT_OK(common(QStringLiteral("ChInfo"))->Replace(u"DentalFormatter", Value("NOPE"))); }, 0,
         QStringLiteral("Unable to run the claims formatter NOPE."), ui::kIconStop},
    };
    for (const Row& r : table) {
        r.setUp();
        ScriptedUi ui;
        auto b = open(QStringLiteral("D"), r.location);
        ui.expectMessageBox(ui::kAnswerOk)
            .text(r.message)
            .style(r.style)
            .title(QStringLiteral("TavrelDent Dental Alert!"));
        b->CreateClaimFile(0);
        EXPECT_TRUE(everyFile().isEmpty()) << r.name;
        EXPECT_EQ(TestFormatter::runs(), 0) << r.name;
        // A refusal comes before a number is taken, so the next batch is still 01.
        EXPECT_EQ(*b->GetNewBatchNumber(), QStringLiteral("01")) << r.name;
    }
}

TEST_F(ClaimFileBuilderTest, AFailingOrEmptyFormatterLeavesNoFileAndTheWaitingFileAsItWas)
{
    addCheckedClaims();
    ScriptedUi ui;
    auto b = open();
    const QString waiting =
        writeClaimFile(QStringLiteral("Vidora Divuvur/OutBox"), QStringLiteral("W.DEN"), {"900001"});
    const QByteArray before =
        m_folder.read(QStringLiteral("PRACTICES/Practice1/Claims/Vidora Divuvur/OutBox/W.DEN"));
    // The file was written after open(), so the list must be read again before row 1 refers to it.
    ASSERT_OK(b->GetCurrentClaimFiles());
    // Returning false makes the test formatter stop part way, after the builder has begun its
    // work.
    TestFormatter::midway() = [](const suite::ClaimFormatterCall&) { return false; };
    // Row 0 would make a new file and row 1 would extend W.DEN; neither may leave a trace of the
    // half-finished run.
    for (int row : {0, 1}) {
        ui.expectMessageBox(ui::kAnswerOk).text(QStringLiteral("The test formatter stopped half way."));
        b->CreateClaimFile(row);
        EXPECT_EQ(everyFile(), strings({"Vidora Divuvur/OutBox/W.DEN"})) << row;
        QFile f(waiting);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
    // A formatter that writes nothing: no file, no message; the number is spent.
    suite::claimFormatters().registerFormatter(QStringLiteral("TESTFMT"),
                                               [](const suite::ClaimFormatterCall&) -> Status { return {}; });
    b->CreateClaimFile(0);
    EXPECT_EQ(everyFile(), strings({"Vidora Divuvur/OutBox/W.DEN"}));
    // The two creates on row 0 used up 01 and 02. The one on row 1 was for a file that already has
    // its name and took no number.
    EXPECT_EQ(*b->GetNewBatchNumber(), QStringLiteral("03"));
}

TEST_F(ClaimFileBuilderTest, AWaitingFileIsExtendedUnlessItChangedMeanwhile)
{
    addCheckedClaims();
    ScriptedUi ui;
    auto b = open();
    const QString waiting =
        writeClaimFile(QStringLiteral("Vidora Divuvur/OutBox"), QStringLiteral("W.DEN"), {"900001"});
    ASSERT_OK(b->GetCurrentClaimFiles());
    ASSERT_EQ(b->rowCount(), 2);
    b->CreateClaimFile(1);
    QFile f(waiting);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray extended = f.readAll();
    // Closed so that the same object can be opened again for the second comparison.
    f.close();
    // The waiting record plus the two passed claims.
    EXPECT_EQ(extended.count("CA0"), 3);
    EXPECT_TRUE(extended.contains("900001"));
    EXPECT_EQ(names(*b), strings({"W.DEN"}));

    // Someone else writes the file while the formatter runs: their bytes stay.
    TestFormatter::midway() = [&](const suite::ClaimFormatterCall&) {
        QFile other(waiting);
        EXPECT_TRUE(other.open(QIODevice::Append));
        other.write(ClaimPracticeFixture::claimRecord(QStringLiteral("777777")));
        return true;
    };
    ui.expectMessageBox(ui::kAnswerOk)
        .text(QStringLiteral(
            "The claim file W.DEN changed while it was being formatted; nothing was written."));
    b->CreateClaimFile(1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The earlier contents plus the other writer's record, with none of this run's claims added.
    EXPECT_EQ(f.readAll(), extended + ClaimPracticeFixture::claimRecord(QStringLiteral("777777")));
    EXPECT_EQ(everyFile(), strings({"Vidora Divuvur/OutBox/W.DEN"}));
}

TEST_F(ClaimFileBuilderTest, ViewAndDelete)
{
    addCheckedClaims();
    ScriptedUi ui;
    auto b = open();
    const QString waiting =
        writeClaimFile(QStringLiteral("Vidora Divuvur/OutBox"), QStringLiteral("W.DEN"), {"900001"});
    ASSERT_OK(b->GetCurrentClaimFiles());
    ui.expectEditTextFile().path(waiting);
    b->ViewClaimFile(1);
    b->ViewClaimFile(0); // NEW BATCH: nothing
    // Answering No must leave the file alone; the same call answered Yes below removes it.
    ui.expectMessageBox(ui::kAnswerNo)
        .text(QStringLiteral("Delete ") + waiting + QStringLiteral(":  Are you sure?"))
        .style(ui::kButtonsYesNo + ui::kIconStop + ui::kDefaultSecond);
    b->DeleteClaimFile(1);
    EXPECT_TRUE(QFile::exists(waiting));
    ui.expectMessageBox(ui::kAnswerYes);
    b->DeleteClaimFile(1);
    EXPECT_FALSE(QFile::exists(waiting));
    // Empty without another read by the test, so deleting refreshes the list itself.
    EXPECT_TRUE(b->files().empty());
}

} // namespace
} // namespace tt::test
