/*
 * Checks how a work area's record pointer moves over the People table and what can be read from
 * where it stands. The tests open a session from the shared fixture, add a few known rows, move
 * with calls such as Skip, Go or Locate, and compare the row landed on with one worked out by
 * hand. Position is state kept by the work area, so the steps within a test depend on their order.
 * Deleted rows, a chosen order and a filter change which rows a move can reach, and the later
 * tests combine these with long tables and pending edits.
 */
#include "DataFixture.h"

#include "platform/data/Cursor.h"
#include "platform/data/DataError.h"

namespace tt::data::test {
namespace {

using NavigationTest = DataFixture;

// With no rows, the pointer is at the end and at the beginning at once, and the record number is
// 0. Moves, reads and writes each answer that state in their own way.
TEST_F(NavigationTest, AnEmptyTableIsAtBothEnds)
{
    auto s = openSession();
    ASSERT_TRUE(s);
    WorkArea* people = use(*s, QStringLiteral("People"));
    ASSERT_TRUE(people);
    // Run again after each move, because GoTop and GoBottom must succeed on an empty table and
    // still change nothing.
    auto atBothEnds = [&] {
        EXPECT_TRUE(people->Eof());
        EXPECT_TRUE(people->Bof());
        EXPECT_EQ(people->RecNo(), 0);
    };
    atBothEnds();
    ASSERT_OK(people->GoTop());
    atBothEnds();
    ASSERT_OK(people->GoBottom());
    atBothEnds();
    // The fallback of -1 keeps a failed count from passing as the expected 0.
    EXPECT_EQ(people->RecCount().value_or(-1), 0);
    // Unlike GoTop and GoBottom, a Skip that starts at an end it cannot leave is an error, and the
    // error number tells which end it was.
    EXPECT_EQ(people->Skip(1).error().number, kEndOfFile);
    EXPECT_EQ(people->Skip(-1).error().number, kBeginningOfFile);
    // Reading without a current row gives the blank value of the field's type, here 0.0, while the
    // writes below are refused with the end of file error.
    EXPECT_EQ(people->Field(QStringLiteral("nAmount")), Value(0.0));
    EXPECT_EQ(people->Replace(QStringLiteral("cName"), Value(QStringLiteral("x"))).error().number,
              kEndOfFile);
    EXPECT_EQ(people->Delete().error().number, kEndOfFile);
    EXPECT_EQ(people->Go(1).error().number, kRecordOutOfRange);
}

// Ten rows are enough to cross both ends. A Skip that runs into an end succeeds and stops there;
// only a further Skip in the same direction fails.
TEST_F(NavigationTest, SkipStopsAtTheEndsAndComesBackFromThem)
{
    auto s = openSession();
    ASSERT_TRUE(s);
    WorkArea* people = use(*s, QStringLiteral("People"));
    ASSERT_TRUE(people);
    // Names are padded to two digits, N01 to N10, and iId runs from 1 to 10, so the id alone tells
    // which row the pointer is on.
    std::vector<std::tuple<int, QString, QString>> rows;
    for (int i = 1; i <= 10; ++i)
        rows.emplace_back(i, QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Oslo"));
    addPeople(people, rows);
    auto id = [&] { return int(people->Field(QStringLiteral("iId")).number()); };

    // Three forward from the ninth runs past the end; three back from there is the eighth.
    ASSERT_OK(people->GoTop());
    ASSERT_OK(people->Skip(8));
    EXPECT_EQ(id(), 9);
    // Only row 10 is left after row 9, so the move stops at Eof and still counts as a success.
    ASSERT_OK(people->Skip(3));
    EXPECT_TRUE(people->Eof());
    EXPECT_FALSE(people->Bof());
    EXPECT_EQ(people->Field(QStringLiteral("cName")).text(), QString());
    // Eof counts as one position after row 10, so three back passes 10 and 9 and lands on 8.
    ASSERT_OK(people->Skip(-3));
    EXPECT_EQ(id(), 8);

    // Three back from the second stops on the first, at the beginning.
    ASSERT_OK(people->Go(people->RecNo() - 6));
    EXPECT_EQ(id(), 2);
    ASSERT_OK(people->Skip(-3));
    // The beginning is not a position of its own, as Eof is: Bof is set while the pointer stays on
    // row 1 and its fields can be read. That is why Skip(1) below reaches row 2 and not row 1.
    EXPECT_TRUE(people->Bof());
    EXPECT_FALSE(people->Eof());
    EXPECT_EQ(id(), 1);
    EXPECT_EQ(people->Skip(-1).error().number, kBeginningOfFile);
    ASSERT_OK(people->Skip(1));
    EXPECT_FALSE(people->Bof());
    EXPECT_EQ(id(), 2);

    ASSERT_OK(people->GoBottom());
    EXPECT_EQ(id(), 10);
    ASSERT_OK(people->Skip(1));
    EXPECT_TRUE(people->Eof());
    // The refused move leaves the pointer at Eof, so one step back finds row 10 again.
    EXPECT_EQ(people->Skip(1).error().number, kEndOfFile);
    ASSERT_OK(people->Skip(-1));
    EXPECT_EQ(id(), 10);
    EXPECT_EQ(people->RecCount().value_or(-1), 10);

    // Go leaves the pointer where it was when the record does not exist.
    const qint64 here = people->RecNo();
    EXPECT_EQ(people->Go(9999).error().number, kRecordOutOfRange);
    EXPECT_EQ(people->RecNo(), here);
}

// Delete only marks a row. The mark hides it from moves, Go, ordered walks and SQL, also in
// another session, but the row still counts in RecCount until Pack removes it.
TEST_F(NavigationTest, DeletedRowsAreHiddenFromEveryReadUntilPacked)
{
    auto s = openSession();
    auto other = openSession();
    ASSERT_TRUE(s && other);
    WorkArea* people = use(*s, QStringLiteral("People"));
    ASSERT_TRUE(people);
    addPeople(people, {{1, QStringLiteral("Ann"), QStringLiteral("Oslo")},
                       {2, QStringLiteral("Bob"), QStringLiteral("Oslo")},
                       {3, QStringLiteral("Cid"), QStringLiteral("Oslo")}});

    ASSERT_OK(people->GoTop());
    ASSERT_OK(people->Skip(1));
    // Kept now because the number is needed later to show that Go refuses a marked row.
    const qint64 bob = people->RecNo();
    ASSERT_OK(people->Delete());
    // The pointer stays on the row it marked; the next move passes over it.
    EXPECT_EQ(people->RecNo(), bob);
    EXPECT_TRUE(people->isDeleted());
    // Moving from the marked row works in both directions: Bob lies between Ann and Cid, so
    // forward gives Cid, and back from Cid passes over Bob to Ann.
    ASSERT_OK(people->Skip(1));
    EXPECT_EQ(people->Field(QStringLiteral("cName")).text(), QStringLiteral("Cid"));
    ASSERT_OK(people->Skip(-1));
    EXPECT_EQ(people->Field(QStringLiteral("cName")).text(), QStringLiteral("Ann"));
    EXPECT_EQ(namesTopDown(people), (QStringList{QStringLiteral("Ann"), QStringLiteral("Cid")}));
    // A marked row is reported just like a record number that does not exist.
    EXPECT_EQ(people->Go(bob).error().number, kRecordOutOfRange);

    WorkArea* seen = use(*other, QStringLiteral("People"));
    ASSERT_TRUE(seen);
    EXPECT_EQ(namesTopDown(seen), (QStringList{QStringLiteral("Ann"), QStringLiteral("Cid")}));
    // Checked again with an order set, since a walk by tag has to leave out the marked row as
    // well.
    ASSERT_OK(seen->SetOrder(QStringLiteral("Name")));
    EXPECT_EQ(namesTopDown(seen), (QStringList{QStringLiteral("Ann"), QStringLiteral("Cid")}));
    auto counted = SelectIntoCursor(*other, QStringLiteral("SELECT COUNT(*) AS nRows FROM People"), {},
                                    QStringLiteral("C_N"));
    ASSERT_OK(counted);
    // Three rows are stored and Bob is marked, so the query counts two.
    EXPECT_EQ((*counted)->Field(QStringLiteral("nRows")), Value(2));

    // Deleting the last row: the next move reaches the end, the bottom is the row before.
    ASSERT_OK(people->GoBottom());
    ASSERT_OK(people->Delete());
    ASSERT_OK(people->Skip(1));
    EXPECT_TRUE(people->Eof());
    ASSERT_OK(people->GoBottom());
    EXPECT_EQ(people->Field(QStringLiteral("cName")).text(), QStringLiteral("Ann"));

    // Bob and Cid are both marked by now, yet the count is still 3. Pack brings it down to 1, the
    // other session's open area sees the new count too, and the pointer here is still on Ann.
    EXPECT_EQ(people->RecCount().value_or(-1), 3);
    ASSERT_OK(people->Pack());
    EXPECT_EQ(people->RecCount().value_or(-1), 1);
    EXPECT_EQ(seen->RecCount().value_or(-1), 1);
    EXPECT_EQ(people->Field(QStringLiteral("cName")).text(), QStringLiteral("Ann"));
}

// The same four rows are walked by name, through a filter and in record order. The mixed case of
// the names matters: comparing by character code would put Cole before brown.
TEST_F(NavigationTest, OrdersFiltersAndLocate)
{
    auto s = openSession();
    ASSERT_TRUE(s);
    WorkArea* people = use(*s, QStringLiteral("People"));
    ASSERT_TRUE(people);
    addPeople(people, {{1, QStringLiteral("smith"), QStringLiteral("Oslo")},
                       {2, QStringLiteral("Adams"), QStringLiteral("Bergen")},
                       {3, QStringLiteral("brown"), QStringLiteral("Oslo")},
                       {4, QStringLiteral("Cole"), QStringLiteral("Oslo")}});

    EXPECT_EQ(people->SetOrder(QStringLiteral("NoSuchTag")).error().number, kTagNotFound);
    ASSERT_OK(people->Go(people->RecNo())); // stands on Cole
    // Tags are found whatever the case of the name asked for, and Order reports the spelling
    // "Name". Setting an order does not move the pointer: it stays on Cole, and the next Skip
    // follows the new order to smith.
    ASSERT_OK(people->SetOrder(QStringLiteral("name")));
    EXPECT_EQ(people->Order(), QStringLiteral("Name"));
    EXPECT_EQ(people->Field(QStringLiteral("cName")).text(), QStringLiteral("Cole"));
    ASSERT_OK(people->Skip(1));
    EXPECT_EQ(people->Field(QStringLiteral("cName")).text(), QStringLiteral("smith"));
    EXPECT_EQ(namesTopDown(people), (QStringList{QStringLiteral("Adams"), QStringLiteral("brown"),
                                                 QStringLiteral("Cole"), QStringLiteral("smith")}));

    people->SetFilter([](const RecordView& r) {
        return r.field(QStringLiteral("cCity")).text() == QStringLiteral("Oslo");
    });
    EXPECT_EQ(namesTopDown(people),
              (QStringList{QStringLiteral("brown"), QStringLiteral("Cole"), QStringLiteral("smith")}));
    ASSERT_OK(people->GoBottom());
    // Only brown, Cole and smith pass the filter, so five back from smith runs out after two steps
    // and stops on brown with Bof set.
    ASSERT_OK(people->Skip(-5));
    EXPECT_TRUE(people->Bof());
    EXPECT_EQ(people->Field(QStringLiteral("cName")).text(), QStringLiteral("brown"));

    // Both brown (3) and Cole (4) match. Locate follows the current order, so it stops on brown.
    auto found =
        people->Locate([](const RecordView& r) { return r.field(QStringLiteral("iId")).number() > 2; });
    ASSERT_OK(found);
    EXPECT_TRUE(*found);
    EXPECT_EQ(people->Field(QStringLiteral("cName")).text(), QStringLiteral("brown"));
    // Adams is filtered out, so Locate does not find it.
    found = people->Locate([](const RecordView& r) {
        return r.field(QStringLiteral("cName")).text() == QStringLiteral("Adams");
    });
    ASSERT_OK(found);
    // Finding nothing is not an error: the call succeeds with false and leaves the pointer at Eof.
    EXPECT_FALSE(*found);
    EXPECT_TRUE(people->Eof());

    // An empty function removes the filter, and SetOrder without a tag goes back to record order,
    // which is the order the rows were added in.
    people->SetFilter({});
    ASSERT_OK(people->SetOrder());
    EXPECT_EQ(namesTopDown(people), (QStringList{QStringLiteral("smith"), QStringLiteral("Adams"),
                                                 QStringLiteral("brown"), QStringLiteral("Cole")}));

    // Opened in an order, a table stands on the first row of that order; a tag it lacks
    // leaves no work area behind.
    Database* db = s->databaseAt(dbPath());
    ASSERT_TRUE(db);
    // The alias P2 keeps this second area apart from the People area already open in the session.
    // The refused open must leave the alias free, because the next open uses it again.
    EXPECT_EQ(s->openTable(*db, QStringLiteral("People"), QStringLiteral("P2"), QStringLiteral("NoSuchTag"))
                  .error()
                  .number,
              kTagNotFound);
    EXPECT_EQ(s->workArea(u"P2"), nullptr);
    auto byName = s->openTable(*db, QStringLiteral("People"), QStringLiteral("P2"), QStringLiteral("name"));
    ASSERT_OK(byName);
    EXPECT_EQ((*byName)->Order(), QStringLiteral("Name"));
    EXPECT_EQ((*byName)->Field(QStringLiteral("cName")).text(), QStringLiteral("Adams"));
    EXPECT_EQ(namesTopDown(*byName), (QStringList{QStringLiteral("Adams"), QStringLiteral("brown"),
                                                  QStringLiteral("Cole"), QStringLiteral("smith")}));
}

// Uses 300 rows so that walks, scans and long skips have to be right well beyond a handful of
// rows.
TEST_F(NavigationTest, ManyRowsAreWalkedAcrossReadPages)
{
    auto s = openSession();
    ASSERT_TRUE(s);
    WorkArea* people = use(*s, QStringLiteral("People"));
    ASSERT_TRUE(people);
    ASSERT_OK(s->beginTransaction());
    for (int i = 0; i < 300; ++i) {
        ASSERT_OK(people->AppendBlank());
        // Names run against the ids: id 1 is P299 and id 300 is P000. A walk that fell back to
        // record order would therefore come out reversed.
        ASSERT_OK(people->Replace(
            {{QStringLiteral("iId"), Value(i + 1)},
             {QStringLiteral("cName"), Value(QStringLiteral("P%1").arg(299 - i, 3, 10, QLatin1Char('0')))}}));
    }
    ASSERT_OK(s->endTransaction());
    ASSERT_OK(people->SetOrder(QStringLiteral("Name")));
    // Lets through ids 1, 101 and 201, which are P299, P199 and P099. The 99 rows between two
    // matches have to be passed over without ending the walk early.
    people->SetFilter(
        [](const RecordView& r) { return int(r.field(QStringLiteral("iId")).number()) % 100 == 1; });
    EXPECT_EQ(namesTopDown(people),
              (QStringList{QStringLiteral("P099"), QStringLiteral("P199"), QStringLiteral("P299")}));
    // A scan sees the rows a walk sees, in the same order, and ends at Eof.
    auto scanned = [&] {
        QStringList names;
        EXPECT_TRUE(
            people->Scan([&](const RecordView& r) { names << r.field(QStringLiteral("cName")).text(); }));
        EXPECT_TRUE(people->Eof());
        return names;
    };
    EXPECT_EQ(scanned(), namesTopDown(people));
    people->SetFilter({});
    const QStringList all = scanned();
    // Checked first, since two lists cut short in the same way would still compare equal below.
    ASSERT_EQ(all.size(), 300);
    EXPECT_EQ(all, namesTopDown(people));
    ASSERT_OK(people->GoTop());
    // The top row is P000, so 250 steps lead to P250 and 200 back from there to P050.
    ASSERT_OK(people->Skip(250));
    EXPECT_EQ(people->Field(QStringLiteral("cName")).text(), QStringLiteral("P250"));
    ASSERT_OK(people->Skip(-200));
    EXPECT_EQ(people->Field(QStringLiteral("cName")).text(), QStringLiteral("P050"));
}

} // namespace
} // namespace tt::data::test

namespace tt::data::test {
namespace {

// rowsFrom returns snapshots of neighbouring rows in the current order, including this session's
// pending changes, while the work area's own pointer stays put.
TEST_F(NavigationTest, RowsAreReadAheadAndBehindWithoutMovingThePointer)
{
    auto s = openSession();
    ASSERT_TRUE(s);
    WorkArea* people = use(*s, QStringLiteral("People"), BufferMode::Table);
    ASSERT_TRUE(people);
    // Buffering is off while the rows are added, so they count as stored rows. It goes back on
    // afterwards so that the rename and the append below stay pending.
    ASSERT_OK(people->SetBuffering(BufferMode::None));
    addPeople(people, {{1, QStringLiteral("Eve"), QStringLiteral("Oslo")},
                       {2, QStringLiteral("bob"), QStringLiteral("Rome")},
                       {3, QStringLiteral("Dan"), QStringLiteral("Oslo")},
                       {4, QStringLiteral("Cid"), QStringLiteral("Rome")},
                       {5, QStringLiteral("Al"), QStringLiteral("Oslo")}});
    ASSERT_OK(people->SetBuffering(BufferMode::Table));
    ASSERT_OK(people->SetOrder(QStringLiteral("Name")));
    ASSERT_OK(people->Go(3));                                                          // Dan
    ASSERT_OK(people->Replace(QStringLiteral("cName"), Value(QStringLiteral("Ann")))); // pending, moves up
    ASSERT_OK(people->Go(4));                                                          // Cid
    ASSERT_OK(people->AppendBlank());
    ASSERT_OK(people->Replace(QStringLiteral("cName"), Value(QStringLiteral("Zed")))); // appended: last
    // Kept so that a case below can start from the pending row itself.
    const qint64 appended = people->RecNo();
    // Parks the pointer on Cid, where it must still be after the cases have run.
    ASSERT_OK(people->Go(4));

    // Collects the names a read returns; values[1] is cName. A failed read is reported here and
    // then treated as an empty list.
    auto names = [&](qint64 from, qint64 count, bool forward) {
        auto rows = people->rowsFrom(from, count, forward);
        EXPECT_TRUE(rows.has_value());
        QStringList out;
        for (const RowSnapshot& r : rows.value_or(std::vector<RowSnapshot>{}))
            out << r.values[1].text();
        return out;
    };
    struct Case
    {
        // A record number includes that row as the first one returned. 0 starts at the top when
        // reading forward and at the bottom when reading backward.
        qint64 from;
        // An upper limit: asking for 10 from Cid returns the four rows there are, and 0 returns
        // none.
        qint64 count;
        bool forward;
        QStringList expected;
    };
    // The stored order is by the names as stored (Al, bob, Cid, Dan, Eve); the session's
    // pending name of row 3 shows, the appended row comes after the stored ones.
    const Case cases[] = {
        {0, 3, true, {QStringLiteral("Al"), QStringLiteral("bob"), QStringLiteral("Cid")}},
        {4,
         10,
         true,
         {QStringLiteral("Cid"), QStringLiteral("Ann"), QStringLiteral("Eve"), QStringLiteral("Zed")}},
        {4, 2, false, {QStringLiteral("Cid"), QStringLiteral("bob")}},
        {0, 2, false, {QStringLiteral("Zed"), QStringLiteral("Eve")}},
        {appended,
         5,
         false,
         {QStringLiteral("Zed"), QStringLiteral("Eve"), QStringLiteral("Ann"), QStringLiteral("Cid"),
          QStringLiteral("bob")}},
        {4, 0, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(c.from, c.count, c.forward), c.expected) << c.from << " " << c.forward;
    // The reads above started from several rows and went both ways, yet the pointer is still on
    // Cid.
    EXPECT_EQ(people->RecNo(), 4);

    // A filter and a deleted row are passed over; a row a filter hides is not shown itself.
    people->SetFilter([](const RecordView& r) { return r.field(QStringLiteral("cCity")).text() == u"Oslo"; });
    ASSERT_OK(people->Go(1));
    ASSERT_OK(people->Delete());
    EXPECT_EQ(names(0, 10, true), (QStringList{QStringLiteral("Al"), QStringLiteral("Ann")}));
    // Row 2 is bob in Rome. It is hidden but still marks the place to start from, so the read goes
    // on to Ann and does not go back to Al.
    EXPECT_EQ(names(2, 10, true), (QStringList{QStringLiteral("Ann")}));
    EXPECT_EQ(people->rowsFrom(99, 1).error().number, kRecordOutOfRange);
}

} // namespace
} // namespace tt::data::test
