#include "platform/data/SessionReadout.h"

#include "DataFixture.h"

#include "platform/data/Cursor.h"
#include "platform/data/DataError.h"

#include <QSqlError>

namespace tt::data::test {
namespace {

using SessionInspectionTest = PeopleFixture;

TEST_F(SessionInspectionTest, SessionsAreNumberedInTheOrderTheyWereMade)
{
    auto first = DataSession::create();
    auto second = DataSession::create();
    ASSERT_OK(first);
    ASSERT_OK(second);
    EXPECT_GT((*first)->number(), 1);
    EXPECT_EQ((*second)->number(), (*first)->number() + 1);
    EXPECT_EQ(sessionByNumber((*second)->number()), second->get());

    auto standard = defaultDataSession();
    ASSERT_OK(standard);
    EXPECT_EQ((*standard)->number(), 1);
    EXPECT_EQ(sessionByNumber(1), *standard);

    const auto open = openDataSessions();
    const auto at = [&](DataSession* s) { return std::find(open.begin(), open.end(), s) - open.begin(); };
    EXPECT_LT(at(first->get()), at(second->get()));

    const int gone = (*first)->number();
    first->reset();
    EXPECT_EQ(sessionByNumber(gone), nullptr);
    closeDefaultDataSession();
}

TEST_F(SessionInspectionTest, DescribesTablesAndCursorsAndMovesNothing)
{
    openPeople({{1, QStringLiteral("ann"), QStringLiteral("Salem")},
                {2, QStringLiteral("bob"), QStringLiteral("Akron")},
                {3, QStringLiteral("cy"), QStringLiteral("Troy")}});
    WorkArea* pets = use(*m_session, QStringLiteral("Pets"));
    ASSERT_TRUE(pets);
    ASSERT_OK(m_people->SetBuffering(BufferMode::Table));
    ASSERT_OK(m_people->SetOrder(QStringLiteral("Name")));
    ASSERT_OK(m_people->GoTop());
    ASSERT_OK(m_people->Skip());
    ASSERT_OK(m_people->Replace(QStringLiteral("cCity"), Value("Dayton")));
    auto cursor =
        CreateCursor(*m_session, QStringLiteral("crsPick"), {FieldDef::integer(QStringLiteral("iN"))});
    ASSERT_OK(cursor);
    m_session->select(m_people);

    const SessionInfo info = inspectSession(*m_session);
    EXPECT_EQ(info.number, m_session->number());
    ASSERT_EQ(info.areas.size(), 3u);
    const WorkAreaInfo& people = info.areas[0];
    EXPECT_EQ(people.alias, QStringLiteral("People"));
    EXPECT_EQ(people.workArea, 1);
    EXPECT_EQ(people.path, QFileInfo(dbPath()).absoluteFilePath());
    EXPECT_EQ(people.databaseName, QStringLiteral("Shop"));
    EXPECT_FALSE(people.cursor);
    EXPECT_EQ(people.recordCount, 3);
    EXPECT_EQ(people.recno, 2);
    EXPECT_EQ(people.order, QStringLiteral("Name"));
    EXPECT_TRUE(people.selected);
    ASSERT_EQ(people.fields.size(), shopSchema().tables[0].fields.size());
    const FieldInfo& city = people.fields[2];
    EXPECT_EQ(city.def.name, QStringLiteral("cCity"));
    EXPECT_EQ(city.def.width, 20);
    EXPECT_EQ(city.current, Value("Dayton"));
    EXPECT_EQ(city.stored, Value("Akron"));
    EXPECT_TRUE(city.changed);
    EXPECT_FALSE(people.fields[1].changed);
    ASSERT_EQ(people.tags.size(), 3u);
    EXPECT_EQ(people.tags[0].expression, QStringLiteral("iId"));
    EXPECT_TRUE(people.tags[0].unique);
    EXPECT_EQ(people.tags[1].expression, QStringLiteral("UPPER(cName)"));
    EXPECT_EQ(people.tags[2].expression, QStringLiteral("cCity+UPPER(cName)"));

    EXPECT_EQ(info.areas[1].alias, QStringLiteral("Pets"));
    EXPECT_EQ(info.areas[1].recno, 0); // an empty table stands at its end
    EXPECT_FALSE(info.areas[1].selected);
    const WorkAreaInfo& pick = info.areas[2];
    EXPECT_TRUE(pick.cursor);
    EXPECT_TRUE(pick.path.isEmpty());
    EXPECT_TRUE(pick.databaseName.isEmpty());
    EXPECT_EQ(pick.workArea, 3);

    // Pointer, order, selection and the pending change are as they were.
    EXPECT_EQ(m_session->selected(), m_people);
    EXPECT_EQ(m_people->RecNo(), 2);
    EXPECT_EQ(m_people->Order(), QStringLiteral("Name"));
    EXPECT_TRUE(m_people->HasPendingChanges());
    EXPECT_EQ(m_people->Field(QStringLiteral("cCity")), Value("Dayton"));
}

TEST(DataErrorTest, EngineFailuresGetTheRuntimesNumbers)
{
    struct Row
    {
        const char* nativeCode;
        int number;
    };
    const Row rows[] = {
        {"5", kFileAccessDenied}, {"261", kFileAccessDenied}, // SQLITE_BUSY, SQLITE_BUSY_RECOVERY
        {"6", kFileAccessDenied},                             // SQLITE_LOCKED
        {"10", kReadError},       {"266", kReadError},        // SQLITE_IOERR, SQLITE_IOERR_READ
        {"19", kUniqueViolated},  {"2067", kUniqueViolated},  // SQLITE_CONSTRAINT_UNIQUE
        {"1", kDatabaseError},    {"", kDatabaseError},
    };
    for (const Row& r : rows) {
        const QSqlError engine(QStringLiteral("driver"), QStringLiteral("disk I/O error"),
                               QSqlError::StatementError, QString::fromLatin1(r.nativeCode));
        const Error e = sqlFailure(QStringLiteral("Cannot read People"), engine);
        EXPECT_EQ(e.number, r.number) << r.nativeCode;
        EXPECT_TRUE(e.message.startsWith(QStringLiteral("Cannot read People: "))) << r.nativeCode;
    }
}

} // namespace
} // namespace tt::data::test
