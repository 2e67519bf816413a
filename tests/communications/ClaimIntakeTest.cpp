#include "communications/ClaimIntake.h"

#include "communications/Batches.h"
#include "platform/data/SqlDialect.h"
#include "platform/os/HeldFile.h"
#include "tests/communications/ClaimsToSendTestSupport.h"

#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

    // A writer that opened the file before the intake and holds it open; told to finish, it
    // writes "written after it" and closes it.
    static void startLateWriter(QProcess& writer, const QString& path)
    {
        writer.start(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"),
             QStringLiteral("exec 3>>\"$1\" || exit 1; echo open; read go; echo \"written after it\" >&3"),
             QStringLiteral("sh"), path});
        ASSERT_TRUE(writer.waitForReadyRead(10000));
        ASSERT_EQ(writer.readLine().trimmed(), "open");
    }
    static void finishLateWriter(QProcess& writer)
    {
        writer.write("go\n");
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_EQ(writer.exitCode(), 0);
    }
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

TEST_F(ClaimIntakeTest, ImagesKeepTheirNamesAndNeverReplaceOneWaiting)
{
    put(outBox() + QStringLiteral("XRAY1.TIF"), "old");
    put(imagesIn + QStringLiteral("xray1.tif"), "new");
    // One upper-case name for three images: each keeps its own file.
    put(imagesIn + QStringLiteral("scan.jpg"), "lower");
    put(imagesIn + QStringLiteral("SCAN.JPG"), "upper");
    put(imagesIn + QStringLiteral("Scan.Jpg"), "mixed");
    put(imagesIn + QStringLiteral("NOTE.TXT"), "any type moves");

    intake.MoveXRayFiles();

    EXPECT_EQ(names(outBox()), (QStringList{QStringLiteral("NOTE.TXT"), QStringLiteral("SCAN.JPG"),
                                            QStringLiteral("SCAN_2.JPG"), QStringLiteral("SCAN_3.JPG"),
                                            QStringLiteral("XRAY1.TIF"), QStringLiteral("XRAY1_2.TIF")}));
    EXPECT_EQ(read(outBox() + QStringLiteral("XRAY1.TIF")), "old");
    EXPECT_EQ(read(outBox() + QStringLiteral("XRAY1_2.TIF")), "new");
    // Listed by upper-case name, then by the real one.
    EXPECT_EQ(read(outBox() + QStringLiteral("SCAN.JPG")), "upper");
    EXPECT_EQ(read(outBox() + QStringLiteral("SCAN_2.JPG")), "mixed");
    EXPECT_EQ(read(outBox() + QStringLiteral("SCAN_3.JPG")), "lower");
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
    // Each entry on lines of its own: the source, then why; no "Error: 0 Line: 0" for a
    // failure that has no number.
    const QRegularExpression shape(QStringLiteral("^") +
                                   QRegularExpression::escape(kClaimErrors + u"\r\n"_s) +
                                   QRegularExpression::escape(claimsIn + u"A.TXT"_s) + u"\r\n[^\r\n]+\r\n"_s +
                                   QRegularExpression::escape(claimsIn + u"B.TXT"_s) + u"\r\n[^\r\n]+$"_s);
    EXPECT_TRUE(shape.match(ui.prompts()[0].text).hasMatch()) << ui.prompts()[0].text.toStdString();
    EXPECT_FALSE(ui.prompts()[0].text.contains(u"Error: 0 Line: 0"_s));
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

TEST_F(ClaimIntakeTest, AFolderThatKeepsItsFilesGivesNothingUp)
{
    put(claimsIn + QStringLiteral("CLAIM.TXT"), "claim");
    put(imagesIn + QStringLiteral("IMAGE.TIF"), "image");
    {
        test::UndeletableFolder claimsLocked(claimsIn);
        test::UndeletableFolder imagesLocked(imagesIn);
        if (!claimsLocked.active() || !imagesLocked.active())
            GTEST_SKIP() << "nothing here keeps this user from deleting a file";
        ui.expectMessageBox(ui::kAnswerOk)
            .textContains(kClaimErrors + u"\r\n"_s + claimsIn + u"CLAIM.TXT\r\nIt cannot be renamed"_s)
            .style(ui::kIconStop)
            .title(QStringLiteral("TavrelTran Error"));
        ui.expectMessageBox(ui::kAnswerOk)
            .textContains(kXRayErrors + u"\r\n"_s + imagesIn + u"IMAGE.TIF\r\nIt cannot be renamed"_s)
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

    // An empty and a missing external folder: silently nothing.
    ASSERT_TRUE(core.SetCommProperties(1));
    put(outBox() + QStringLiteral("WAITING.DEN"), "waiting");
    for (const QString& path : {QString(), folder.file(QStringLiteral("Missing/"))}) {
        setSite({{QStringLiteral("cExternal_Claim_Path"), Value(path)},
                 {QStringLiteral("cExternal_XRay_Path"), Value(path)}});
        intake.MoveClaimFiles();
        intake.MoveXRayFiles();
        EXPECT_EQ(names(outBox()), QStringList{QStringLiteral("WAITING.DEN")}) << path.toStdString();
    }
    EXPECT_TRUE(batchRows().empty());
    EXPECT_TRUE(ui.prompts().isEmpty());
}

// The program's own files are never claims: from its folder, its data folder or any folder
// of the claims tree nothing is taken, and the user is told why once.
TEST_F(ClaimIntakeTest, TakesNothingFromTheProgramsOwnFolders)
{
    folder.write(QStringLiteral("TT.INI"), "[COMMON]\r\n");
    folder.write(QStringLiteral("FormDim"), "geometry");
    put(inBox() + QStringLiteral("R_1.CR"), "report");
    put(core.claimsFolders().cLogFolder + QStringLiteral("LOG1.TXT"), "log");
    put(core.claimsFolders().cArchiveFolder + QStringLiteral("R_0.WSR"), "weekly");
    put(outBox() + QStringLiteral("WAITING.DEN"), "waiting");
    struct Row
    {
        QString folder;
        const char* why;
    };
    const Row rows[] = {
        {folder.path(), "it is the program folder"},
        {folder.file(QStringLiteral("DATA")), "it is the program's data folder"},
        {inBox(), "it is a folder of the program's claims tree"},
        {core.claimsFolders().cArchiveFolder, "it is a folder of the program's claims tree"},
        {core.claimsFolders().cLogFolder, "it is a folder of the program's claims tree"},
        {outBox(), "it is a folder of the program's claims tree"},
        {folder.file(QStringLiteral("Claims")), "it is a folder of the program's claims tree"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.folder.toStdString());
        // Every file where it was, with its bytes (the database's own are its to change).
        const auto before = [&] {
            QStringList all = names(folder.file(QStringLiteral("DATA/")));
            for (const QString& f : {folder.path(), inBox(), outBox(), core.claimsFolders().cLogFolder,
                                     core.claimsFolders().cArchiveFolder})
                for (const QString& n : names(f))
                    all << f + n + u'=' + QString::fromLatin1(read(f + n).toHex());
            return all.join(u'\n').toStdString();
        };
        const std::string was = before();
        setSite({{QStringLiteral("cExternal_Claim_Path"), Value(row.folder)},
                 {QStringLiteral("cExternal_XRay_Path"), Value(row.folder)}});
        ui.expectMessageBox(ui::kAnswerOk)
            .text(u"Claim files are not taken in from "_s + QDir::toNativeSeparators(row.folder) + u": "_s +
                  QString::fromLatin1(row.why) + u'.')
            .style(ui::kButtonsOk + ui::kIconExclamation)
            .title(QStringLiteral("TavrelTran Alert!"));
        ui.expectMessageBox(ui::kAnswerOk)
            .textContains(u"X-Ray files are not taken in from "_s)
            .style(ui::kButtonsOk + ui::kIconExclamation);
        intake.MoveClaimFiles();
        intake.MoveXRayFiles();
        // Said once: the next activations take nothing and say nothing.
        intake.MoveClaimFiles();
        intake.MoveXRayFiles();
        EXPECT_EQ(before(), was);
    }
    EXPECT_TRUE(batchRows().empty());
}

// Only regular files are the practice's claims; a name in another code page still is one.
TEST_F(ClaimIntakeTest, TakesRegularFilesByTheirBytesAndListsWhatItSkips)
{
    put(claimsIn + QStringLiteral("OK.TXT"), "plain");
    put(folder.file(QStringLiteral("Private/SECRET.TXT")), "not the practice's");
    ASSERT_EQ(::symlink(QFile::encodeName(folder.file(QStringLiteral("Private/SECRET.TXT"))).constData(),
                        QFile::encodeName(claimsIn + QStringLiteral("LINK.TXT")).constData()),
              0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(claimsIn + QStringLiteral("PIPE")).constData(), 0644), 0);
    // "CAFÉ.TXT" and "RÉSUMÉ.JPG" written by a Windows-1252 program: not valid UTF-8.
    const QByteArray claimName = QFile::encodeName(claimsIn) + "CAF\xC9.TXT";
    const QByteArray imageName = QFile::encodeName(imagesIn) + "R\xC9SUM\xC9.JPG";
    for (const QByteArray& path : {claimName, imageName}) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "cp1252", 6), 6);
        ::close(fd);
    }
    ui.expectMessageBox(ui::kAnswerOk).style(ui::kButtonsOk + ui::kIconStop);

    intake.MoveClaimFiles();
    intake.MoveXRayFiles();

    const QString d = day();
    EXPECT_EQ(names(outBox()), (QStringList{QStringLiteral("123456") + d + QStringLiteral("01_TXT.DEN"),
                                            QStringLiteral("123456") + d + QStringLiteral("02_TXT.DEN"),
                                            QString::fromUtf8("RÉSUMÉ.JPG")}));
    EXPECT_EQ(read(outBox() + QStringLiteral("123456") + d + QStringLiteral("01_TXT.DEN")), "cp1252");
    EXPECT_EQ(read(outBox() + QString::fromUtf8("RÉSUMÉ.JPG")), "cp1252");
    ASSERT_EQ(batchRows().size(), 2u);
    EXPECT_EQ(batchRows()[0].origFileName, QString::fromUtf8("CAFÉ.TXT"));
    EXPECT_EQ(batchRows()[1].origFileName, QStringLiteral("OK.TXT"));
    EXPECT_EQ(::access(claimName.constData(), F_OK), -1) << "taken by its own bytes";
    EXPECT_EQ(::access(imageName.constData(), F_OK), -1);

    // The link and the pipe stay, each named once in the run's message.
    ASSERT_EQ(ui.prompts().size(), 1);
    const QString& message = ui.prompts()[0].text;
    EXPECT_EQ(message.count(claimsIn + QStringLiteral("LINK.TXT")), 1) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("symbolic link")));
    EXPECT_EQ(message.count(claimsIn + QStringLiteral("PIPE")), 1);
    EXPECT_TRUE(QFileInfo(claimsIn + QStringLiteral("LINK.TXT")).isSymLink());
    EXPECT_EQ(read(folder.file(QStringLiteral("Private/SECRET.TXT"))), "not the practice's");
}

// A writer that opened the file before the intake renamed it writes once more after the intake
// is through with it: those bytes go to the private file, which must still be there to be
// taken in whole by the next run.
TEST_F(ClaimIntakeTest, AFileAnotherProgramStillHasOpenIsTakenInOnceItIsClosed)
{
    struct Row
    {
        const char* name;
        QString folder;
        bool claims;
    };
    const Row rows[] = {{"a claim", claimsIn, true}, {"an image", imagesIn, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = row.folder + QStringLiteral("LATE.TIF");
        put(path, "written before the intake\n");
        QProcess writer;
        ASSERT_NO_FATAL_FAILURE(startLateWriter(writer, path));

        const auto takeIn = [&] { row.claims ? intake.MoveClaimFiles() : intake.MoveXRayFiles(); };
        const size_t rowsBefore = batchRows().size();
        takeIn();
        ASSERT_NO_FATAL_FAILURE(finishLateWriter(writer));
        takeIn();

        const QStringList taken = names(outBox());
        ASSERT_EQ(taken.size(), 1) << taken.join(u' ').toStdString();
        EXPECT_EQ(read(outBox() + taken[0]).toStdString(), "written before the intake\nwritten after it\n");
        EXPECT_TRUE(names(row.folder).isEmpty()) << names(row.folder).join(u' ').toStdString();
        EXPECT_EQ(batchRows().size(), rowsBefore + (row.claims ? 1u : 0u));
        QFile::remove(outBox() + taken[0]);
    }
}

// A take-back that the database refuses (a trigger refuses to change a Batches row, as a file
// turned read-only or a failing disk would) keeps the copy with its row, and the next run takes
// both back: the claim is taken in once, whole.
TEST_F(ClaimIntakeTest, ATakeBackTheDatabaseRefusesIsDoneByTheNextRun)
{
    const QString database = folder.file(QStringLiteral("DATA/Transporter.db"));
    const auto sql = [&](const QString& statement) {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {database, statement});
        ASSERT_TRUE(sqlite.waitForFinished(10000));
        ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    };
    const QString path = claimsIn + QStringLiteral("CLAIMS.TXT");
    put(path, "written before the intake\n");
    QProcess writer;
    ASSERT_NO_FATAL_FAILURE(startLateWriter(writer, path));
    // Refuses to delete a row (rows are deleted by a mark), not to write one.
    const QString deleted = data::SqlDialect::deletedColumn();
    sql(u"CREATE TRIGGER refuse BEFORE UPDATE OF %1 ON %2 WHEN NEW.%1 <> OLD.%1 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s.arg(deleted,
                                                          data::SqlDialect::storedTableName(u"Batches"_s)));
    ui.expectMessageBox(ui::kAnswerOk)
        .textContains(kClaimErrors + u"\r\n"_s + path + u"\r\nThe file may have changed"_s)
        .style(ui::kIconStop);

    intake.MoveClaimFiles();

    sql(u"DROP TRIGGER refuse"_s);
    ASSERT_NO_FATAL_FAILURE(finishLateWriter(writer));
    intake.MoveClaimFiles();
    intake.MoveClaimFiles();

    const QStringList taken = names(outBox());
    ASSERT_EQ(taken.size(), 1) << taken.join(u' ').toStdString();
    EXPECT_EQ(read(outBox() + taken[0]).toStdString(), "written before the intake\nwritten after it\n");
    EXPECT_TRUE(names(claimsIn).isEmpty()) << names(claimsIn).join(u' ').toStdString();
    EXPECT_EQ(batchRows().size(), 1u);
}

// What a crash between the steps of taking a file leaves in the pickup folder, and what the
// next run makes of it: every file ends up in the OutBox exactly once.
TEST_F(ClaimIntakeTest, SettlesThePrivateFilesACrashLeft)
{
    const QString d = day();
    const QString claim1 = QStringLiteral("123456") + d + QStringLiteral("01_TXT.DEN");
    struct Row
    {
        const char* name;
        QString privateName;
        bool rowWritten;      // its Batches row: day 14, number 1, A.TXT
        QString copyInOutBox; // a copy of its bytes already in the OutBox
        QStringList outBox;   // afterwards
        size_t rows;
        bool grown = false; // written to after its copy, whose take-back did not finish
    };
    const Row rows[] = {
        {"renamed, nothing more", u".A.TXT.tt-intake-D"_s + d + u"N1"_s, false, {}, {claim1}, 1},
        {"copied in, no row yet", u".A.TXT.tt-intake-D"_s + d + u"N1"_s, false, claim1, {claim1}, 1},
        {"row written, not deleted", u".A.TXT.tt-intake-D"_s + d + u"N1"_s, true, claim1, {claim1}, 1},
        {"row written, copy sent since", u".A.TXT.tt-intake-D"_s + d + u"N1"_s, true, {}, {}, 1},
        {"an image renamed", u".IMG.TIF.tt-intake-Iabc123"_s, false, {}, {u"IMG.TIF"_s}, 0},
        {"an image copied in", u".IMG.TIF.tt-intake-Iabc123"_s, false, u"IMG.TIF"_s, {u"IMG.TIF"_s}, 0},
        // A take-back whose row step failed or was cut short, and one cut after its row went.
        {"grown, row left with its copy",
         u".A.TXT.tt-intake-D"_s + d + u"N1"_s,
         true,
         claim1,
         {claim1},
         1,
         true},
        {"grown, copy left without its row",
         u".A.TXT.tt-intake-D"_s + d + u"N1"_s,
         false,
         claim1,
         {claim1},
         1,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray whole = row.grown ? "the claim\r\nand what was added after its copy" : "the claim";
        put(claimsIn + row.privateName, whole);
        if (!row.copyInOutBox.isEmpty())
            put(outBox() + row.copyInOutBox, "the claim");
        if (row.rowWritten) {
            ASSERT_TRUE(recordBatch(core.batches(), QDate(2026, 3, 14), QStringLiteral("A.TXT")));
        }

        // The next runs: a copy taken back now is taken in again by the one after.
        intake.MoveClaimFiles();
        intake.MoveClaimFiles();

        EXPECT_EQ(names(outBox()), row.outBox);
        for (const QString& name : row.outBox)
            EXPECT_EQ(read(outBox() + name), whole);
        EXPECT_TRUE(names(claimsIn).isEmpty());
        EXPECT_EQ(batchRows().size(), row.rows);
        // Clean for the next row.
        for (const QString& name : names(outBox()))
            QFile::remove(outBox() + name);
        data::WorkArea& b = core.batches();
        ASSERT_TRUE(b.GoTop());
        while (!b.Eof()) {
            ASSERT_TRUE(b.Delete());
            ASSERT_TRUE(b.Skip());
        }
    }

    // A rename by link and unlink cut between the two (a file system that cannot rename
    // without replacing): the file has both names, and is taken in once.
    put(claimsIn + QStringLiteral("A.TXT"), "the claim");
    ASSERT_EQ(::link(QFile::encodeName(claimsIn + QStringLiteral("A.TXT")).constData(),
                     QFile::encodeName(claimsIn + u".A.TXT.tt-intake-D"_s + d + u"N1"_s).constData()),
              0);
    intake.MoveClaimFiles();
    EXPECT_EQ(names(outBox()), QStringList{claim1});
    EXPECT_TRUE(names(claimsIn).isEmpty());
    EXPECT_EQ(batchRows().size(), 1u);
    QFile::remove(outBox() + claim1);

    // A copy without a row that cannot be removed yet (only root can keep a file in a writable
    // folder): its file waits beside it, or the claim would be sent twice.
    if (::geteuid() == 0) {
        const QString privateA = u".A.TXT.tt-intake-D"_s + d + u"N2"_s;
        const QString claim2 = QStringLiteral("123456") + d + QStringLiteral("02_TXT.DEN");
        put(claimsIn + privateA, "stuck");
        put(outBox() + claim2, "stuck");
        ASSERT_EQ(QProcess::execute(u"chattr"_s, {u"+i"_s, outBox() + claim2}), 0);
        ui.expectMessageBox(ui::kAnswerOk)
            .textContains(u"cannot be removed, so it is not taken in again yet"_s);
        intake.MoveClaimFiles();
        ASSERT_EQ(QProcess::execute(u"chattr"_s, {u"-i"_s, outBox() + claim2}), 0);
        EXPECT_EQ(names(claimsIn), QStringList{privateA});
        EXPECT_EQ(names(outBox()), QStringList{claim2});
        intake.MoveClaimFiles();
        EXPECT_TRUE(names(claimsIn).isEmpty());
        EXPECT_EQ(names(outBox()), QStringList{claim2});
        EXPECT_EQ(read(outBox() + claim2), "stuck");
        EXPECT_EQ(batchRows().size(), 2u);
        QFile::remove(outBox() + claim2);
        const auto row2 = findBatchRow(core.batches(), QDate(2026, 3, 14), 2, u"A.TXT"_s);
        ASSERT_TRUE(row2 && *row2);
        ASSERT_TRUE(deleteBatchRow(core.batches(), (*row2)->recno));
    }

    // One that another workstation is taking in right now is left to it.
    put(claimsIn + u".B.TXT.tt-intake-D"_s + d + u"N1"_s, "busy");
    const os::HeldFile busy =
        os::HeldFile::open(QFile::encodeName(claimsIn + u".B.TXT.tt-intake-D"_s + d + u"N1"_s));
    ASSERT_EQ(busy.state(), os::HeldFile::State::Held);
    intake.MoveClaimFiles();
    EXPECT_EQ(names(claimsIn), QStringList{u".B.TXT.tt-intake-D"_s + d + u"N1"_s});
    EXPECT_TRUE(names(outBox()).isEmpty());

    // Its number is the day's next (its row was taken back when the file grew): a new file
    // of that name dropped meanwhile takes the number after it, never its private name.
    const QString grown = u".B.TXT.tt-intake-D"_s + d + u"N2"_s;
    put(claimsIn + grown, "grown");
    const os::HeldFile grownBusy = os::HeldFile::open(QFile::encodeName(claimsIn + grown));
    ASSERT_EQ(grownBusy.state(), os::HeldFile::State::Held);
    put(claimsIn + QStringLiteral("B.TXT"), "the new one");
    intake.MoveClaimFiles();
    const QString claim3 = QStringLiteral("123456") + d + QStringLiteral("03_TXT.DEN");
    EXPECT_EQ(names(outBox()), QStringList{claim3});
    EXPECT_EQ(read(outBox() + claim3), "the new one");
    EXPECT_EQ(names(claimsIn), (QStringList{u".B.TXT.tt-intake-D"_s + d + u"N1"_s, grown}));
    EXPECT_EQ(read(claimsIn + grown), "grown");
}

} // namespace
