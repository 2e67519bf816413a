#include "platform/data/Cursor.h"

#include "DataFixture.h"

#include "platform/data/DataError.h"
#include "platform/data/RowScan.h"

namespace tt::data::test {
namespace {

class CursorTest : public PeopleFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openPeople({{1, QStringLiteral("Ann"), QStringLiteral("O'Hare")},
                                            {2, QStringLiteral("Bob"), QStringLiteral("O'Hare")},
                                            {3, QStringLiteral("Cid"), QStringLiteral("Oslo")},
                                            {4, QStringLiteral("Dan"), QStringLiteral("O'Hare")}}));
        ASSERT_OK(m_people->Go(1));
        ASSERT_OK(m_people->Replace({{QStringLiteral("dBorn"), Value(QDate(1980, 1, 2))},
                                     {QStringLiteral("lActive"), Value(true)},
                                     {QStringLiteral("nAmount"), Value(2.5)}}));
        ASSERT_OK(m_people->Go(4));
        ASSERT_OK(m_people->Delete());
    }
};

TEST_F(CursorTest, AQueryWithBoundValuesMakesATypedNavigableCursor)
{
    auto c = SelectIntoCursor(*m_session,
                              QStringLiteral("SELECT iId, cName, dBorn, lActive, nAmount FROM People "
                                             "WHERE cCity = ? ORDER BY cName DESC"),
                              {Value("O'Hare")}, QStringLiteral("C_PEOPLE"));
    ASSERT_OK(c);
    WorkArea* cursor = *c;
    EXPECT_TRUE(cursor->isCursor());
    EXPECT_EQ(m_session->selected(), cursor);
    EXPECT_EQ(namesTopDown(cursor), (QStringList{QStringLiteral("Bob"), QStringLiteral("Ann")}));
    ASSERT_OK(cursor->GoBottom());
    EXPECT_EQ(cursor->Field(QStringLiteral("dBorn")), Value(QDate(1980, 1, 2)));
    EXPECT_EQ(cursor->Field(QStringLiteral("lActive")), Value(true));
    EXPECT_EQ(cursor->Field(QStringLiteral("nAmount")), Value(2.5));
    EXPECT_EQ(cursor->Field(QStringLiteral("iId")), Value(1));
    ASSERT_OK(cursor->GoTop());
    EXPECT_TRUE(cursor->Field(QStringLiteral("dBorn")).isDate());

    // A cursor takes changes like a table.
    ASSERT_OK(cursor->Replace(QStringLiteral("cName"), Value("Robert    ")));
    EXPECT_EQ(cursor->Field(QStringLiteral("cName")).text(), QStringLiteral("Robert"));
}

TEST_F(CursorTest, ANullableFieldKeepsTheNullOfAnOuterJoin)
{
    // People 1 has a pet, 2 has none: the outer join's column is null for 2, and only the
    // nullable field keeps that apart from an empty name.
    auto pets = SelectIntoCursor(*m_session, QStringLiteral("SELECT 1 AS iOwner, 'Rex' AS cPet"), {},
                                 QStringLiteral("C_PETS"));
    ASSERT_OK(pets);
    const QString sql =
        QStringLiteral("SELECT p.iId, c.cPet AS cPet, c.cPet AS cBlank FROM People p "
                       "LEFT JOIN C_PETS c ON c.iOwner = p.iId WHERE p.iId <= 2 ORDER BY p.iId");
    auto joined = SelectIntoCursor(*m_session, sql, {}, QStringLiteral("C_JOINED"),
                                   {FieldDef::character(QStringLiteral("cPet"), 10).orNull()});
    ASSERT_OK(joined);
    WorkArea* c = *joined;
    EXPECT_EQ(c->Field(QStringLiteral("cPet")), Value("Rex"));
    ASSERT_OK(c->Skip());
    EXPECT_TRUE(c->Field(QStringLiteral("cPet")).isNull());
    EXPECT_EQ(c->Field(QStringLiteral("cBlank")), Value(""));
    ASSERT_OK(c->Replace(QStringLiteral("cPet"), Value("Tom")));
    ASSERT_OK(c->Replace(QStringLiteral("cPet"), Value()));
    EXPECT_TRUE(c->Field(QStringLiteral("cPet")).isNull());

    // Made from values, whole or not at all.
    const std::vector<FieldDef> fields{FieldDef::integer(QStringLiteral("iKey")),
                                       FieldDef::character(QStringLiteral("cId"), 0).orNull()};
    auto made = CreateCursor(*m_session, QStringLiteral("C_MADE"), fields,
                             {{Value(1), Value("A1")}, {Value(2), Value()}});
    ASSERT_OK(made);
    ASSERT_OK((*made)->GoBottom());
    EXPECT_EQ((*made)->Field(QStringLiteral("iKey")), Value(2));
    EXPECT_TRUE((*made)->Field(QStringLiteral("cId")).isNull());
    auto wrong = CreateCursor(*m_session, QStringLiteral("C_WRONG"), fields, {{Value("x"), Value()}});
    ASSERT_FALSE(wrong);
    EXPECT_EQ(m_session->workArea(u"C_WRONG"), nullptr);
    // A key on a field that holds null is refused.
    TableSchema keyed{
        QStringLiteral("C_KEYED"), fields, {IndexTag::on(QStringLiteral("ID"), QStringLiteral("cId"))}};
    EXPECT_FALSE(keyed.validate());
}

TEST_F(CursorTest, EveryRowIsVisitedPageByPageWithoutMovingThePointer)
{
    auto made =
        CreateCursor(*m_session, QStringLiteral("C_ROWS"), {FieldDef::integer(QStringLiteral("iKey"))},
                     {{Value(1)}, {Value(2)}, {Value(3)}, {Value(4)}, {Value(5)}});
    ASSERT_OK(made);
    WorkArea& c = **made;
    ASSERT_OK(c.SetBuffering(BufferMode::Table));
    ASSERT_OK(c.AppendBlank());
    ASSERT_OK(c.Replace(QStringLiteral("iKey"), Value(6)));
    c.SetFilter([](const RecordView& r) { return r.field(u"iKey").number() != 3; });
    ASSERT_OK(c.Go(2));
    for (qint64 pageSize : {1, 2, 5, 100}) {
        QList<int> keys;
        ASSERT_OK(forEachRow(
            c,
            [&](const RowSnapshot& row) {
                keys << int(row.values[0].number());
                return true;
            },
            pageSize));
        EXPECT_EQ(keys, (QList<int>{1, 2, 4, 5, 6})) << "pages of " << pageSize;
    }
    int seen = 0;
    ASSERT_OK(forEachRow(
        c, [&](const RowSnapshot&) { return ++seen < 2; }, 1));
    EXPECT_EQ(seen, 2) << "false stops";
    EXPECT_EQ(c.RecNo(), 2);
}

TEST_F(CursorTest, MakingACursorAgainReplacesItInTheSameWorkArea)
{
    auto first = SelectIntoCursor(*m_session, QStringLiteral("SELECT cName FROM People ORDER BY cName"), {},
                                  QStringLiteral("C_LIST"));
    ASSERT_OK(first);
    const size_t open = m_session->workAreas().size();
    auto again = SelectIntoCursor(*m_session,
                                  QStringLiteral("SELECT iId, cCity FROM People WHERE iId > ? ORDER BY iId"),
                                  {Value(1)}, QStringLiteral("c_list"));
    ASSERT_OK(again);
    EXPECT_EQ(*first, *again);
    EXPECT_EQ(m_session->workAreas().size(), open);
    EXPECT_FALSE((*again)->hasField(QStringLiteral("cName")));
    EXPECT_EQ(namesTopDown(*again, QStringLiteral("cCity")),
              (QStringList{QStringLiteral("O'Hare"), QStringLiteral("Oslo")}));

    auto empty =
        CreateCursor(*m_session, QStringLiteral("C_LIST"), {FieldDef::integer(QStringLiteral("iId"))});
    ASSERT_OK(empty);
    EXPECT_EQ(*empty, *first);
    EXPECT_TRUE((*empty)->Eof() && (*empty)->Bof());
}

TEST_F(CursorTest, CursorsJoinTablesInLaterQueriesAndEndWithTheSession)
{
    auto pick =
        CreateCursor(*m_session, QStringLiteral("C_PICK"), {FieldDef::integer(QStringLiteral("iId"))});
    ASSERT_OK(pick);
    for (int id : {3, 1}) {
        ASSERT_OK((*pick)->AppendBlank());
        ASSERT_OK((*pick)->Replace(QStringLiteral("iId"), Value(id)));
    }
    auto joined = SelectIntoCursor(
        *m_session,
        QStringLiteral("SELECT p.cName AS cName FROM People p JOIN C_PICK k ON k.iId = p.iId "
                       "ORDER BY p.cName"),
        {}, QStringLiteral("C_JOINED"));
    ASSERT_OK(joined);
    EXPECT_EQ(namesTopDown(*joined), (QStringList{QStringLiteral("Ann"), QStringLiteral("Cid")}));

    // Another session does not see this session's cursors.
    auto other = openSession();
    ASSERT_TRUE(other);
    auto blind =
        SelectIntoCursor(*other, QStringLiteral("SELECT iId FROM C_PICK"), {}, QStringLiteral("C_X"));
    EXPECT_FALSE(blind);

    m_session->close(*pick);
    EXPECT_FALSE(
        SelectIntoCursor(*m_session, QStringLiteral("SELECT iId FROM C_PICK"), {}, QStringLiteral("C_Y")));
}

TEST_F(CursorTest, RefusesNamelessColumnsTakenAliasesAndOpenTransactions)
{
    auto nameless = SelectIntoCursor(*m_session, QStringLiteral("SELECT COUNT(*) FROM People"), {},
                                     QStringLiteral("C_N"));
    ASSERT_FALSE(nameless);
    EXPECT_EQ(nameless.error().number, kInvalidName);

    auto taken = SelectIntoCursor(*m_session, QStringLiteral("SELECT cName FROM People"), {},
                                  QStringLiteral("people"));
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().number, kAliasInUse);

    auto badSql =
        SelectIntoCursor(*m_session, QStringLiteral("SELECT nope FROM People"), {}, QStringLiteral("C_BAD"));
    ASSERT_FALSE(badSql);
    EXPECT_EQ(badSql.error().number, kDatabaseError);

    ASSERT_OK(m_session->beginTransaction());
    auto inside = CreateCursor(*m_session, QStringLiteral("C_T"), {FieldDef::integer(QStringLiteral("iId"))});
    ASSERT_FALSE(inside);
    EXPECT_EQ(inside.error().number, kTransactionState);
    ASSERT_OK(m_session->rollbackTransaction());
}

} // namespace
} // namespace tt::data::test

namespace tt::data::test {
namespace {

TEST_F(CursorTest, BeginsWithIsExactInCaseAndTakesWildcardsAsText)
{
    ASSERT_OK(m_people->Go(2));
    ASSERT_OK(m_people->Replace(QStringLiteral("cCity"), Value("O%Hare")));
    const QString sql = QStringLiteral("SELECT cName FROM People WHERE ") +
                        beginsWithCondition(QStringLiteral("cCity")) + QStringLiteral(" ORDER BY cName");
    auto names = [&](const QString& prefix) {
        auto c = SelectIntoCursor(*m_session, sql, {Value(prefix), Value(prefix)}, QStringLiteral("C_CITY"));
        EXPECT_TRUE(c.has_value());
        return c ? namesTopDown(*c) : QStringList();
    };
    EXPECT_EQ(names(QStringLiteral("O'")), (QStringList{QStringLiteral("Ann")}));
    EXPECT_EQ(names(QStringLiteral("O")),
              (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cid")}));
    EXPECT_EQ(names(QStringLiteral("O%")), (QStringList{QStringLiteral("Bob")}));
    EXPECT_EQ(names(QStringLiteral("o")), QStringList());
    EXPECT_EQ(names(QStringLiteral("O_")), QStringList());
    EXPECT_EQ(names(QString()).size(), 3); // the empty text begins every text
}

} // namespace
} // namespace tt::data::test
