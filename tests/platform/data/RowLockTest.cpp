/*
 * Checks what sessions may do to each other and to files on disk: row locks between two sessions,
 * shared and exclusive opens, opens that must not create anything, and settings and inserts within
 * a session. The lock tests share a fixture with two sessions on the same People table, where one
 * takes a lock and the other runs into it. The open tests build their own sessions, because the
 * way of opening is what they vary. Refusals are compared by error number, and the tests then look
 * for anything a refused call left behind.
 */
#include "DataFixture.h"

#include "platform/data/Cursor.h"
#include "platform/data/DataError.h"
#include "platform/data/FreeTable.h"

#include <QFile>

namespace tt::data::test {
namespace {

// Two sessions on one file stand for two workstations; each sees the other's locks.
class RowLockTest : public DataFixture
{
protected:
    // Both areas are opened before the rows are added through the first. The tests then address
    // the rows by record number: 1 is Smith, 2 is Jones and 3 is Brown.
    void SetUp() override
    {
        m_a = openSession();
        m_b = openSession();
        ASSERT_TRUE(m_a && m_b);
        m_peopleA = use(*m_a, QStringLiteral("People"));
        m_peopleB = use(*m_b, QStringLiteral("People"));
        ASSERT_TRUE(m_peopleA && m_peopleB);
        addPeople(m_peopleA, {{1, QStringLiteral("Smith"), QStringLiteral("Oslo")},
                              {2, QStringLiteral("Jones"), QStringLiteral("Bergen")},
                              {3, QStringLiteral("Brown"), QStringLiteral("Tromsø")}});
    }

    // Moves the area to the row and tries to lock it. Returns 0 on success, otherwise the error
    // number of whichever step failed. The pointer stays on that row, and a lock that was gained
    // is kept.
    static int lockError(WorkArea* area, qint64 recno)
    {
        if (auto s = area->Go(recno); !s)
            return s.error().number;
        auto s = area->LockRow();
        return s ? 0 : s.error().number;
    }
    // Goes to the row afresh through the first session, so a test can see what the second has
    // written. This moves the first area's pointer.
    QString nameInA(qint64 recno)
    {
        EXPECT_OK(m_peopleA->Go(recno));
        return m_peopleA->Field(QStringLiteral("cName")).text();
    }

    // The raw pointers below refer to areas opened in these sessions. After closing an area or
    // resetting a session, open the table again before using its pointer.
    std::unique_ptr<DataSession> m_a, m_b;
    WorkArea* m_peopleA = nullptr;
    WorkArea* m_peopleB = nullptr;
};

TEST_F(RowLockTest, ARowLockedInOneSessionIsRefusedToTheOtherUntilReleased)
{
    EXPECT_EQ(lockError(m_peopleA, 2), 0);
    EXPECT_EQ(lockError(m_peopleA, 2), 0); // locking a row it holds again is fine
    EXPECT_EQ(lockError(m_peopleB, 2), kRecordInUse);
    EXPECT_EQ(lockError(m_peopleB, 1), 0); // only that row

    // Frees row 2 by number. The second session then holds rows 1 and 2, which is what UnlockAll
    // has to give back below.
    m_peopleA->UnlockRow(2);
    EXPECT_EQ(lockError(m_peopleB, 2), 0);
    EXPECT_EQ(lockError(m_peopleA, 2), kRecordInUse);

    // UnlockAll releases every row of the table; closing the table or the session does too.
    m_peopleB->UnlockAll();
    EXPECT_EQ(lockError(m_peopleA, 1), 0);
    EXPECT_EQ(lockError(m_peopleA, 2), 0);
    m_a->close(m_peopleA);
    EXPECT_EQ(lockError(m_peopleB, 1), 0);
    EXPECT_EQ(lockError(m_peopleB, 2), 0);
    m_a->UnlockAll();
    // Ending the second session must free rows 1 and 2, which it still holds. The first area was
    // closed above, so the table is opened again before row 2 is tried.
    m_b.reset();
    m_peopleA = use(*m_a, QStringLiteral("People"));
    EXPECT_EQ(lockError(m_peopleA, 2), 0);
}

// The first session holds row 2 while the second tries to change it directly, to delete it, and to
// update it from its buffer.
TEST_F(RowLockTest, EveryKindOfWriteOfAHeldRowIsRefusedAndWritesNothing)
{
    ASSERT_EQ(lockError(m_peopleA, 2), 0);
    const Value newName(QStringLiteral("Taken"));

    // Unbuffered replace and delete mark.
    ASSERT_OK(m_peopleB->Go(2));
    EXPECT_EQ(m_peopleB->Replace(QStringLiteral("cName"), newName).error().number, kRecordInUse);
    EXPECT_EQ(m_peopleB->Delete().error().number, kRecordInUse);

    // A buffered update of two rows is all or nothing: the free row is not written either.
    ASSERT_OK(m_peopleB->SetBuffering(BufferMode::Table));
    ASSERT_OK(m_peopleB->Go(1));
    ASSERT_OK(m_peopleB->Replace(QStringLiteral("cName"), newName));
    ASSERT_OK(m_peopleB->Go(2));
    ASSERT_OK(m_peopleB->Replace(QStringLiteral("cName"), newName));
    EXPECT_EQ(m_peopleB->TableUpdate(true, true).error().number, kRecordInUse);
    // The refused update keeps its changes in the buffer, so the second TableUpdate below can
    // succeed without entering them again.
    EXPECT_TRUE(m_peopleB->HasPendingChanges());
    EXPECT_EQ(nameInA(1), QStringLiteral("Smith"));
    EXPECT_EQ(nameInA(2), QStringLiteral("Jones"));
    ASSERT_OK(m_peopleA->Go(2));
    // The earlier Delete was refused, so it must not have left its mark on the row.
    EXPECT_FALSE(m_peopleA->isDeleted());

    // The holder writes its own row; once released the other session's update goes through.
    ASSERT_OK(m_peopleA->Replace(QStringLiteral("cName"), Value(QStringLiteral("Holder"))));
    m_peopleA->UnlockRow(2);
    EXPECT_OK(m_peopleB->TableUpdate(true, true));
    EXPECT_EQ(nameInA(1), QStringLiteral("Taken"));
    // The holder's own change is overwritten: the row went from Jones to Holder, and the buffered
    // Taken is written last.
    EXPECT_EQ(nameInA(2), QStringLiteral("Taken"));
}

// LockRow also succeeds where there is no stored row to share: on a pending appended row and on a
// row of a cursor. It still needs a current row.
TEST_F(RowLockTest, AppendedRowsAndCursorsNeedNoLock)
{
    ASSERT_OK(m_peopleA->SetBuffering(BufferMode::Table));
    ASSERT_OK(m_peopleA->AppendBlank());
    EXPECT_OK(m_peopleA->LockRow());
    auto cursor = CreateCursor(*m_b, QStringLiteral("crsScratch"), {FieldDef::integer(QStringLiteral("iN"))});
    ASSERT_OK(cursor);
    ASSERT_OK((*cursor)->AppendBlank());
    EXPECT_OK((*cursor)->LockRow());
    EXPECT_EQ((*cursor)->Eof(), false);
    ASSERT_OK((*cursor)->GoBottom());
    // From the cursor's only row, one step forward reaches Eof, where there is nothing to lock.
    ASSERT_OK((*cursor)->Skip());
    EXPECT_EQ((*cursor)->LockRow().error().number, kEndOfFile);
}

// One pairing of opens: the first session opens and keeps the file, then the second tries. The
// refusal number is only looked at when secondOpens is false.
struct AccessCase
{
    OpenAccess first;
    OpenAccess second;
    bool secondOpens;
    int refusal = 0; // the error number of a refused second open
};

class OpenAccessTest : public DataFixture, public ::testing::WithParamInterface<AccessCase>
{};

// Runs once for each pairing listed below. After a refusal it also checks that the second session
// can open the file once the first has closed it.
TEST_P(OpenAccessTest, ExclusiveOpensShutOthersOutAtOnce)
{
    const AccessCase c = GetParam();
    {
        // The inner scope ends this session before the test proper, so the file exists and nobody
        // holds it when the first open is tried.
        auto made = openSession(); // creates the file
        ASSERT_TRUE(made);
    }
    auto first = DataSession::create();
    auto second = DataSession::create();
    ASSERT_OK(first);
    ASSERT_OK(second);
    ASSERT_OK((*first)->openDatabase(dbPath(), shopSchema(), OpenOptions{ContainerKind::Database, c.first}));
    auto opened =
        (*second)->openDatabase(dbPath(), shopSchema(), OpenOptions{ContainerKind::Database, c.second});
    EXPECT_EQ(opened.has_value(), c.secondOpens);
    if (!c.secondOpens) {
        EXPECT_EQ(opened.error().number, c.refusal);
        // Once the first session lets go, the file opens.
        ASSERT_OK((*first)->closeDatabase((*first)->databaseAt(dbPath())));
        auto again =
            (*second)->openDatabase(dbPath(), shopSchema(), OpenOptions{ContainerKind::Database, c.second});
        EXPECT_OK(again);
        // The later open must get the access it asked for, not a weaker one.
        EXPECT_EQ((*again)->isExclusive(), c.second == OpenAccess::Exclusive);
    }
}

// The error depends on what the second session wants: asking for exclusive access gives kFileInUse
// whichever way the file is held, while asking for shared access to an exclusively held file gives
// kFileAccessDenied.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenAccessTest,
    ::testing::Values(AccessCase{OpenAccess::Shared, OpenAccess::Shared, true},
                      AccessCase{OpenAccess::Shared, OpenAccess::Exclusive, false, kFileInUse},
                      AccessCase{OpenAccess::Exclusive, OpenAccess::Shared, false, kFileAccessDenied},
                      AccessCase{OpenAccess::Exclusive, OpenAccess::Exclusive, false, kFileInUse}));

using OpenMissingTest = DataFixture;

// MissingFile::Refuse is tried on a database and on a free table. Both must report the missing
// file.
TEST_F(OpenMissingTest, AnOpenThatMayNotCreateLeavesAMissingFileMissing)
{
    auto s = DataSession::create();
    ASSERT_OK(s);
    auto db =
        (*s)->openDatabase(dbPath(), shopSchema(),
                           OpenOptions{ContainerKind::Database, OpenAccess::Shared, MissingFile::Refuse});
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error().number, kFileNotFound);
    auto table = openFreeTable(**s, file(QStringLiteral("DBLOCATE.db")), shopSchema().tables[0], {},
                               MissingFile::Refuse);
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error().number, kFileNotFound);
    // Looks at the folder itself, since an open could report an error and still leave a new file
    // there.
    EXPECT_TRUE(filesBesideLockFiles().isEmpty());
}

// MissingFile::Never covers tables as well as files: an existing file that lacks a table of the
// schema is refused, and the table is not added.
TEST_F(OpenMissingTest, AnOpenThatNeverCreatesRefusesAMissingTableAndAddsNone)
{
    {
        // A file holding the people alone.
        auto s = DataSession::create();
        ASSERT_OK(s);
        ASSERT_OK(
            (*s)->openDatabase(dbPath(), DatabaseSchema{QStringLiteral("Shop"), {shopSchema().tables[0]}}));
    }
    const OpenOptions never{ContainerKind::Database, OpenAccess::Shared, MissingFile::Never};
    auto s = DataSession::create();
    ASSERT_OK(s);
    auto db = (*s)->openDatabase(dbPath(), shopSchema(), never);
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error().number, kFileNotFound);
    EXPECT_TRUE(db.error().message.contains(QStringLiteral("Pets"))) << db.error().message.toStdString();
    // The refused database must not stay registered in the session either.
    EXPECT_TRUE((*s)->databases().empty());
    // The refused open added nothing: a second one still finds the table missing.
    auto again = (*s)->openDatabase(dbPath(), shopSchema(), never);
    EXPECT_FALSE(again);

    auto missingFile = (*s)->openDatabase(file(QStringLiteral("None.db")), shopSchema(), never);
    ASSERT_FALSE(missingFile);
    EXPECT_EQ(missingFile.error().number, kFileNotFound);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("None.db"))));

    // The same file opens under the same option when the schema asks only for the table it has, so
    // the refusals above came from what was missing.
    auto peopleOnly =
        (*s)->openDatabase(dbPath(), DatabaseSchema{QStringLiteral("Shop"), {shopSchema().tables[0]}}, never);
    EXPECT_OK(peopleOnly);
}

using SessionSettingsTest = DataFixture;

// Captions belong to the schema and are reached through the open table, while the date entry
// setting belongs to one session and does not reach another.
TEST_F(SessionSettingsTest, CaptionsComeWithTheSchemaAndTheDateEntryIsTheSessions)
{
    DatabaseSchema schema = shopSchema();
    schema.tables[0].fields.push_back(
        FieldDef::logical(QStringLiteral("lAsthma")).captioned(QStringLiteral("Asthma")));
    auto s = DataSession::create();
    ASSERT_OK(s);
    auto db = (*s)->openDatabase(dbPath(), schema);
    ASSERT_OK(db);
    auto people = (*s)->openTable(**db, QStringLiteral("People"));
    ASSERT_OK(people);
    // The field was added as lAsthma and is looked up as LASTHMA, so field names match whatever
    // their case.
    EXPECT_EQ((*people)->schema().field(QStringLiteral("LASTHMA"))->caption, QStringLiteral("Asthma"));
    EXPECT_TRUE((*people)->schema().field(QStringLiteral("cName"))->caption.isEmpty());

    auto other = DataSession::create();
    ASSERT_OK(other);
    // Typed years from 36 up belong to the 1900s and lower ones to the following century: 36
    // becomes 1936 and 35 becomes 2035.
    const DateEntry entry{true, 19, 36};
    (*s)->setDateEntry(entry);
    EXPECT_EQ((*s)->dateEntry(), entry);
    EXPECT_EQ((*other)->dateEntry(), DateEntry());
    struct
    {
        int typed, year;
    } const years[] = {{0, 2000}, {35, 2035}, {36, 1936}, {99, 1999}};
    for (const auto& y : years)
        EXPECT_EQ(entry.fullYear(y.typed), y.year) << y.typed;
}

// insertRow writes its row at once, even in an area with table buffering, so nothing is pending
// afterwards and the pointer stands on the new row.
TEST_F(SessionSettingsTest, InsertRowWritesOneWholeRowAndValuesCanBeReadInsideATransaction)
{
    auto s = openSession();
    ASSERT_TRUE(s);
    WorkArea* people = use(*s, QStringLiteral("People"), BufferMode::Table);
    ASSERT_TRUE(people);
    auto recno =
        people->insertRow({{QStringLiteral("iId"), Value(7)}, {QStringLiteral("cName"), Value("Lee")}});
    ASSERT_OK(recno);
    EXPECT_EQ(people->RecNo(), *recno);
    EXPECT_FALSE(people->HasPendingChanges());
    // The unique tag refuses a second row with that id: nothing is left behind.
    auto twice = people->insertRow({{QStringLiteral("iId"), Value(7)}});
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.error().number, kUniqueViolated);
    // Still one row: the refused insert did not leave a half-filled one behind.
    EXPECT_EQ(people->RecCount().value_or(-1), 1);

    ASSERT_OK(s->beginTransaction());
    ASSERT_OK(
        people->insertRow({{QStringLiteral("iId"), Value(8)}, {QStringLiteral("nAmount"), Value(2.5)}}));
    // The query runs before the transaction ends and must already see row 8. Both rows count, and
    // only row 8 was given an amount, so the total is 2.5.
    auto rows =
        SelectValues(*s, QStringLiteral("SELECT COUNT(*) AS nRows, SUM(nAmount) AS nTotal FROM People"), {});
    ASSERT_OK(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0][0], Value(2.0));
    EXPECT_EQ((*rows)[0][1], Value(2.5));
    ASSERT_OK(s->rollbackTransaction());
}

} // namespace
} // namespace tt::data::test
