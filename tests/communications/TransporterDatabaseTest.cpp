/*
 * Exercises the program's SQLite database from its first creation to its refusal when damaged.
 * Each test makes a temporary program folder first, because the database path is resolved inside
 * it, and then works through the same calls the program uses: ensure or open the database, open a
 * table as a work area, move through it and read fields. Whether a file stayed untouched is judged
 * by comparing digests or contents taken before and after. Where a test opens a second session, it
 * proves that a value reached the file and was not just held in memory.
 */
#include "communications/TransporterDatabase.h"

#include "communications/Batches.h"
#include "communications/StoredPassword.h"
#include "libs/common/FormDimTable.h"
#include "platform/data/DataSession.h"
#include "platform/data/Database.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/WorkArea.h"
#include "platform/os/Process.h"
#include "programs/common/ProtectedSecret.h"
#include "tests/support/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tt;
using namespace tt::comm;
using namespace Qt::StringLiterals;

namespace {

// Hashes the whole file, so two equal digests mean that not a byte of the database has changed.
QByteArray digestOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Holds a session together with the database opened in it. The session is owned here and ends with
// this struct, so work areas obtained through table() must not be used after it goes out of scope.
struct Opened
{
    std::unique_ptr<data::DataSession> session;
    data::Database* db = nullptr;

    data::WorkArea& table(const char* name)
    {
        auto area = session->openTable(*db, QString::fromLatin1(name));
        EXPECT_TRUE(area) << (area ? "" : area.error().message.toStdString());
        return **area;
    }
};

// Needs a live ProgramFolder, but no earlier call to ensureTransporterDatabase: several tests
// start with this on an empty folder and find the installed tables.
Opened open()
{
    Opened o;
    auto s = data::DataSession::create();
    EXPECT_TRUE(s);
    o.session = std::move(*s);
    auto db = openTransporter(*o.session);
    EXPECT_TRUE(db) << (db ? "" : db.error().message.toStdString());
    o.db = db ? *db : nullptr;
    return o;
}

// Counts by walking from the first row to the end. An empty table is at its end right after GoTop
// and gives 0. The area is left past the last row, so a caller must go to the top again before
// reading fields.
qint64 countRows(data::WorkArea& area)
{
    qint64 n = 0;
    EXPECT_TRUE(area.GoTop());
    while (!area.Eof()) {
        ++n;
        EXPECT_TRUE(area.Skip());
    }
    return n;
}

} // namespace

TEST(TransporterDatabase, FirstUseCreatesItWithTheInstalledRowsAndLaterUseChangesNothing)
{
    test::ProgramFolder folder;
    ASSERT_FALSE(QFileInfo::exists(transporterDatabasePath()));
    ASSERT_TRUE(ensureTransporterDatabase());
    EXPECT_EQ(transporterDatabasePath(), folder.file(QStringLiteral("DATA/Transporter.db")));
    // Hidden files are listed as well, so a temporary or journal file left over from the
    // installation would fail the comparison.
    EXPECT_EQ(QDir(folder.file(QStringLiteral("DATA"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Transporter.db")})
        << "nothing of the build is left beside it";
    const QByteArray before = digestOf(transporterDatabasePath());

    {
        // The block ends the session before the file is hashed again below.
        Opened o = open();
        data::WorkArea& ch = o.table("ChInfo");
        // The order makes the row sequence certain: number 1 comes first and 2 second, however the
        // rows are stored.
        ASSERT_TRUE(ch.SetOrder(QStringLiteral("ChId")));
        ASSERT_TRUE(ch.GoTop());
        EXPECT_EQ(ch.Field(u"iChId").number(), 1);
        EXPECT_EQ(ch.Field(u"cName").text(), QStringLiteral("EXPRESSLANE MEDICAL SOLUTIONS"));
        EXPECT_EQ(ch.Field(u"cFTP_Proc").text(), QStringLiteral("emsftpsession2"));
        EXPECT_FALSE(ch.Field(u"lEncrypt_Data").logical());
        EXPECT_EQ(ch.Field(u"nCommType").number(), 2);
        EXPECT_TRUE(ch.Field(u"cFTP_Site").text().isEmpty());
        ASSERT_TRUE(ch.Skip());
        EXPECT_EQ(ch.Field(u"iChId").number(), 2);
        EXPECT_EQ(ch.Field(u"cName").text(), QStringLiteral("VIDORA DIVUVUR"));
        EXPECT_EQ(ch.Field(u"cFTP_Proc").text(), QStringLiteral("cmftpsession2"));
        EXPECT_EQ(ch.Field(u"cFTP_Reg_Proc").text(), QStringLiteral("cmotherregistration"));
        EXPECT_TRUE(ch.Field(u"lEncrypt_Data").logical());
        EXPECT_TRUE(ch.Field(u"lAllowRegistration").logical());
        ASSERT_TRUE(ch.Skip());
        // Moving past the last row succeeds and sets Eof, which proves there is no third row.
        EXPECT_TRUE(ch.Eof());

        data::WorkArea& site = o.table("SiteInfo");
        EXPECT_EQ(countRows(site), 1);
        // countRows left the area past its end, so it has to return to the single row before the
        // field is read.
        ASSERT_TRUE(site.GoTop());
        EXPECT_TRUE(site.Field(u"cCustomerId").text().isEmpty());

        data::WorkArea& lookups = o.table("Lookups");
        ASSERT_TRUE(lookups.SetOrder(QStringLiteral("CATEGORY")));
        for (const char* category : {"TAXIDIND", "PROVTYPE", "INSURTYP"}) {
            // Two things can go wrong and are told apart: the search itself fails, or it works and
            // finds no row of that category.
            auto found = lookups.Seek(Value(QString::fromLatin1(category)), data::SeekMode::Exact);
            ASSERT_TRUE(found);
            EXPECT_TRUE(*found) << category;
        }
        data::WorkArea& specialties = o.table("SpecCodes");
        // A row that is not marked D counts as medical. Both flags must be set by the end, so the
        // installed list has to cover both kinds.
        bool dental = false, medical = false;
        ASSERT_TRUE(specialties.GoTop());
        for (; !specialties.Eof(); (void)specialties.Skip()) {
            (specialties.Field(u"SPECTYPE").text() == QStringLiteral("D") ? dental : medical) = true;
            EXPECT_EQ(specialties.Field(u"TAXONOMYCODE").text().size(), 10);
        }
        EXPECT_TRUE(dental && medical);
        EXPECT_GE(countRows(o.table("States")), 50);
        EXPECT_EQ(countRows(o.table("Providers")), 0);
        EXPECT_EQ(countRows(o.table("Batches")), 0);
    }

    // With a complete database this call must be a no-op: installing again could overwrite what
    // the practice has entered since.
    ASSERT_TRUE(ensureTransporterDatabase());
    EXPECT_EQ(digestOf(transporterDatabasePath()), before);
}

// This program carries the template, as the built program does; what a first start copies
// is what a build makes, row for row and statement for statement.
TEST(TransporterDatabase, TheTemplateAFirstStartCopiesIsTheDatabaseABuildMakes)
{
    // Without the resource linked in, the test would not be comparing a template at all, so it
    // stops here.
    ASSERT_TRUE(QFile::exists(kTemplateDatabaseResource));
    test::ProgramFolder folder;
    ASSERT_TRUE(ensureTransporterDatabase());
    const QString built = folder.file(QStringLiteral("built.db"));
    ASSERT_TRUE(buildTransporterDatabase(built));

    // Compares the SQL text written by the sqlite3 command line tool, which must be installed. The
    // text shows schema and rows but not the page layout, so two files built in different ways can
    // still be equal.
    const auto dump = [](const QString& path) {
        auto ran = os::runProcess({QStringLiteral("sqlite3"), {path, QStringLiteral(".dump")}, {},
                                   std::chrono::seconds(30)});
        EXPECT_TRUE(ran && ran->succeeded()) << path.toStdString();
        return ran ? ran->standardOutput : QByteArray();
    };
    const QByteArray copied = dump(transporterDatabasePath());
    // Two failed dumps would both be empty and so equal; a known row in the text rules that out.
    EXPECT_TRUE(copied.contains("EXPRESSLANE MEDICAL SOLUTIONS"));
    EXPECT_EQ(copied, dump(built));
}

// A batch number is derived from the rows already stored for that date. Asking for the next number
// reserves nothing; the number is taken once recordBatch has written its row.
TEST(TransporterDatabase, BatchNumbersCountPerDayAcrossTheWholeTable)
{
    test::ProgramFolder folder;
    Opened o = open();
    data::WorkArea& batches = o.table("Batches");
    const QDate yesterday(2026, 4, 6), today(2026, 4, 7);

    // Five rows for the day before must not influence today, which starts at 1, while yesterday
    // would go on with 6.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(recordBatch(batches, yesterday, QStringLiteral("OLD.TXT")));
    auto first = nextBatchNumber(batches, today);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, 1);

    // The first recorded batch gets the same 1 that nextBatchNumber has just announced. An error
    // becomes -1 through value_or, which can never match an expected number.
    EXPECT_EQ(recordBatch(batches, today, QStringLiteral("A.TXT")).value_or(-1), 1);
    EXPECT_EQ(recordBatch(batches, today, QStringLiteral("B.TXT")).value_or(-1), 2);
    EXPECT_EQ(recordBatch(batches, today, QStringLiteral("C.TXT")).value_or(-1), 3);
    EXPECT_EQ(nextBatchNumber(batches, today).value_or(-1), 4);
    EXPECT_EQ(nextBatchNumber(batches, yesterday).value_or(-1), 6);

    // The row as written.
    ASSERT_TRUE(batches.GoBottom());
    EXPECT_EQ(batches.Field(u"dBatchDate").date(), today);
    EXPECT_EQ(batches.Field(u"nBatchNumber").number(), 3);
    EXPECT_EQ(batches.Field(u"cBatchType").text(), QStringLiteral("D"));
    EXPECT_EQ(batches.Field(u"cOrigFileName").text(), QStringLiteral("C.TXT"));
    EXPECT_EQ(batches.Field(u"nClaims").number(), 0);
    EXPECT_EQ(batches.Field(u"cStatus").text(), QStringLiteral("0"));

    // A second workstation sees the same day.
    Opened other = open();
    // The other session takes 4 after three rows written here, and this session then answers 5. A
    // count cached per session would hand out the same number twice.
    EXPECT_EQ(recordBatch(other.table("Batches"), today, QStringLiteral("D.TXT")).value_or(-1), 4);
    EXPECT_EQ(nextBatchNumber(batches, today).value_or(-1), 5);
}

// Follows a password through protection, storage and a fresh session, since the protected text is
// longer than what was typed and must still fit its column.
TEST(TransporterDatabase, PasswordsAreStoredProtectedAndReadBackPlain)
{
    test::ProgramFolder folder;
    Opened o = open();
    data::WorkArea& ch = o.table("ChInfo");
    ASSERT_TRUE(ch.GoTop());

    const QString typed = QStringLiteral("s3cret-password-of-forty-characters-long");
    // Forty characters fill the input width exactly, which makes this the longest password that
    // has to survive.
    ASSERT_EQ(typed.size(), kPasswordInputWidth);
    auto stored = protectPassword(typed);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->contains(typed));
    ASSERT_TRUE(ch.Replace(u"cFTP_Password", Value(*stored)));

    // A second session reads the value back from the file, and comparing it with the stored text
    // shows that the column did not cut it.
    Opened again = open();
    data::WorkArea& ch2 = again.table("ChInfo");
    ASSERT_TRUE(ch2.GoTop());
    const QString read = ch2.Field(u"cFTP_Password").text();
    EXPECT_EQ(read, *stored);
    EXPECT_EQ(revealPassword(read).value_or(QString()), typed);
    // An older database's plain text still reads.
    EXPECT_EQ(revealPassword(QStringLiteral("legacy")).value_or(QString()), QStringLiteral("legacy"));
}

// The program folder is shared by every account of the practice: the database and the
// window geometry get the permissions the umask gives, as the INI files do; only the key of
// the protected passwords stays the owner's.
TEST(TransporterDatabase, ItsFilesAreAsShareableAsTheUmaskAllows)
{
    test::ProgramFolder folder;
    // The umask belongs to the whole process, so the old value is kept and put back afterwards.
    // 0002 removes write permission for others: 0666 becomes 0664. A file created with fixed owner
    // permissions would stand out.
    const mode_t before = ::umask(0002);
    ASSERT_TRUE(ensureTransporterDatabase());
    ASSERT_TRUE(fw::FormDimTable(folder.path())
                    .save(fw::FormDimRow{
                        fw::FormDimKey{{}, QStringLiteral("FRMTAVRELTRANS")}, {}, {300, 400, 0, 0}}));
    ASSERT_TRUE(protectSecret(QStringLiteral("secret"), folder.file(QStringLiteral("DATA/"))));
    ::umask(before);

    const auto mode = [&](const char* file) {
        struct stat st
        {};
        EXPECT_EQ(::stat(QFile::encodeName(folder.file(QString::fromLatin1(file))).constData(), &st), 0)
            << file;
        // Masks off the file type bits, leaving the nine permission bits to compare.
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode("DATA/Transporter.db"), 0664u);
    EXPECT_EQ(mode("FormDim"), 0664u);
    EXPECT_EQ(mode("DATA/secret.key"), 0600u);
}

// A database file without a single table is installed afresh; one that lost some of its
// tables is reported by name and left alone (made anew, Batches would number from 01
// again); one that is no database is reported too.
TEST(TransporterDatabase, AFileWithoutItsTablesIsNeverFilledInSilently)
{
    test::ProgramFolder folder;
    // A file of zero bytes is a valid SQLite database without tables, which is the case that gets
    // installed afresh.
    folder.write(QStringLiteral("DATA/Transporter.db"), QByteArray());
    ASSERT_TRUE(ensureTransporterDatabase());
    {
        Opened o = open();
        EXPECT_EQ(countRows(o.table("ChInfo")), 2);
    }

    {
        // As a tool outside the program would drop it: the table and the view over it.
        Opened o = open();
        // The name Batches belongs to a view, while the rows live in a table whose stored name
        // comes from storedTableName. Both have to go for the table to count as lost.
        const QString schema = o.db->name();
        ASSERT_TRUE(o.session->exec(
            QStringLiteral("DROP VIEW ") + data::SqlDialect::qualified(schema, u"Batches"_s), {}, QString()));
        ASSERT_TRUE(o.session->exec(
            QStringLiteral("DROP TABLE ") +
                data::SqlDialect::qualified(schema, data::SqlDialect::storedTableName(u"Batches"_s)),
            {}, QString()));
    }
    // Taken after the session above has closed, so the digest covers the file with the tables
    // already dropped.
    const QByteArray digest = digestOf(transporterDatabasePath());
    const Status refused = ensureTransporterDatabase();
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().message.contains(QStringLiteral("Batches")))
        << refused.error().message.toStdString();
    auto s = data::DataSession::create();
    ASSERT_TRUE(s);
    // Opening has to refuse just as ensuring does, otherwise the session would start on an
    // incomplete database.
    EXPECT_FALSE(openTransporter(**s));
    EXPECT_EQ(digestOf(transporterDatabasePath()), digest);

    // 4096 bytes of x carry no SQLite header. The call must fail and leave the content as it was,
    // since the file may be something the user can still recover.
    folder.write(QStringLiteral("DATA/Transporter.db"), QByteArray(4096, 'x'));
    EXPECT_FALSE(ensureTransporterDatabase());
    EXPECT_EQ(folder.read(QStringLiteral("DATA/Transporter.db")), QByteArray(4096, 'x'));
}
