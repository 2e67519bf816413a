/*
 * Prepares a fresh environment for each test: SetUp() resets the suite's global values, ensures
 * the two databases and opens one session, which common() and addCities() then share.
 * storedColumn() reads through a session of its own instead, so what it returns doesn't depend on
 * the work areas the test has open.
 */
#include "tests/suite/SuiteWindowFixture.h"

#include "programs/common/PracticeData.h"
#include "programs/common/SuiteGlobals.h"
#include "programs/common/SuiteSchema.h"

namespace tt::test {

void SuiteWindowFixture::SetUp()
{
    suiteGlobals() = SuiteGlobals{};
    suiteGlobals().gcPracPath = folder.file(QStringLiteral("PRACTICES/"));
    ASSERT_OK(ensureCommonDatabase());
    ASSERT_OK(ensurePracticeDatabase(1));
    ui = std::make_unique<ScriptedUi>();
    auto s = data::DataSession::create();
    ASSERT_OK(s);
    session = std::move(*s);
}

void SuiteWindowFixture::TearDown()
{
    // The session goes first, while the folder still exists; the folder is a member and is
    // destroyed only after TearDown() returns.
    session.reset();
    ui.reset();
    suiteGlobals() = SuiteGlobals{};
}

data::WorkArea* SuiteWindowFixture::common(const QString& table)
{
    if (data::WorkArea* open = session->workArea(table))
        return open;
    auto db = OpenCommon(*session);
    EXPECT_TRUE(db);
    // EXPECT_TRUE records the failure but runs on, and ASSERT can't be used in a function that
    // returns a value, hence the explicit return before the dereference.
    if (!db)
        return nullptr;
    auto area = session->openTable(**db, table);
    EXPECT_TRUE(area);
    return area ? *area : nullptr;
}

void SuiteWindowFixture::addCities(const std::vector<std::tuple<QString, QString, QString>>& rows)
{
    data::WorkArea* cities = common(QStringLiteral("Cities"));
    ASSERT_TRUE(cities);
    for (const auto& [city, state, zip] : rows)
        ASSERT_OK(cities->insertRow({{QStringLiteral("ccity"), Value(city)},
                                     {QStringLiteral("cstate"), Value(state)},
                                     {QStringLiteral("czip"), Value(zip)}}));
}

QStringList SuiteWindowFixture::storedColumn(const QString& table, const QString& field)
{
    // Failures to open give an empty list, the same as a table without rows.
    auto s = data::DataSession::create();
    if (!s)
        return {};
    auto db = (*s)->openDatabase(commonDatabasePath(), commonSchema());
    if (!db)
        return {};
    auto area = (*s)->openTable(**db, table);
    if (!area)
        return {};
    QStringList values;
    for ((void)(*area)->GoTop(); !(*area)->Eof(); (void)(*area)->Skip())
        values << (*area)->Field(field).text();
    return values;
}

} // namespace tt::test
