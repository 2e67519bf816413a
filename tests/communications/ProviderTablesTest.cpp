/*
 * Checks how keys are given out, made good at save, reused or not, and how deletions and stamps
 * reach the Providers and ProviderIds tables. An Editor holds one session with both tables
 * buffered, so its edits stay pending until save() writes them in one transaction, and two Editors
 * side by side stand for two workstations. Stored results are read back through a newly opened
 * Workstation, which sees none of an editor's pending rows. The fixture must have set up the
 * database before a Workstation is opened.
 */
#include "communications/ProviderTables.h"

#include "ProvidersTestSupport.h"

#include "platform/data/DataError.h"
#include "platform/data/TransactionalSave.h"

namespace tt::test {
namespace {

using data::BufferMode;
using data::WorkArea;

// The providers window's two buffered tables on one workstation.
struct Editor
{
    // Must stay the first member: members are initialised in declaration order, and the two
    // references below are bound by calling ws.table(), which needs the open session.
    Workstation ws = Workstation::open();
    WorkArea& providers = buffered("Providers");
    WorkArea& ids = buffered("ProviderIds");

    WorkArea& buffered(const char* name)
    {
        WorkArea& t = ws.table(name);
        EXPECT_OK(t.SetBuffering(BufferMode::Table));
        return t;
    }

    // A provider added in the buffer with the next key; the key.
    qint64 addProvider(const QString& first)
    {
        // The key is computed before AppendBlank, so the new blank row is not yet in the buffer
        // when the next key is worked out. A failed lookup becomes -1, which no test expects as a
        // key, so it shows up in the comparisons.
        const qint64 key = comm::nextProviderKey(providers).value_or(-1);
        EXPECT_OK(providers.AppendBlank());
        EXPECT_OK(providers.Replace({{QStringLiteral("iProviderId"), Value(key)},
                                     {QStringLiteral("cFirstName"), Value(first)},
                                     {QStringLiteral("cLastName"), Value("DOE")}}));
        return key;
    }
    qint64 addPayerRow(qint64 provider, const QString& payor)
    {
        // Rows still pending in this buffer count too, so two calls before a save give 1 and then
        // 2.
        const qint64 key = comm::nextProviderIdKey(ids).value_or(-1);
        EXPECT_OK(ids.AppendBlank());
        EXPECT_OK(ids.Replace({{QStringLiteral("iProvIdId"), Value(key)},
                               {QStringLiteral("iProviderId"), Value(provider)},
                               {QStringLiteral("cPayorId"), Value(payor)}}));
        return key;
    }

    // The window's save: one transaction, the keys of added rows made good just before each
    // table is written.
    data::SaveOutcome save()
    {
        // Providers comes before ProviderIds, and the callback is handed ids for both tables: when
        // a provider's key changes from 1 to 2, its pending payer-id rows have to follow before
        // they are written themselves.
        return data::updateInTransaction(*ws.session, {&providers, &ids}, false, [this](WorkArea& area) {
            EXPECT_OK(comm::renumberAddedRows(area, &ids));
        });
    }
};

// "<provider>:<payor>" for each stored payer-id row, by payer-id key.
QStringList payerRows(Workstation& ws)
{
    WorkArea& ids = ws.table("ProviderIds");
    EXPECT_OK(ids.SetOrder(QStringLiteral("ProvIdId")));
    QStringList rows;
    // Each column is a separate pass over the table in the same order, so index i means the same
    // row in both lists.
    const QStringList owners = columnOf(ids, "iProviderId");
    const QStringList payors = columnOf(ids, "cPayorId");
    for (qsizetype i = 0; i < owners.size(); ++i)
        rows << owners[i] + u':' + payors[i];
    return rows;
}

using ProviderTablesTest = ProvidersFixture;

TEST_F(ProviderTablesTest, KeysStartAtOneCountPendingRowsAndNeverReuseAProvidersKey)
{
    Editor e;
    // Both tables are still empty, and looking up a key adds no row, so the first provider below
    // gets 1 as well.
    EXPECT_EQ(comm::nextProviderKey(e.providers).value_or(-1), 1);
    EXPECT_EQ(comm::nextProviderIdKey(e.ids).value_or(-1), 1);
    const qint64 first = e.addProvider(QStringLiteral("ANN"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(e.addPayerRow(first, QStringLiteral("P1")), 1);
    EXPECT_EQ(e.addPayerRow(first, QStringLiteral("P2")), 2) << "consecutive before a save";
    EXPECT_EQ(e.addProvider(QStringLiteral("BOB")), 2);
    EXPECT_EQ(e.addProvider(QStringLiteral("CID")), 3);
    ASSERT_TRUE(e.save().ok);

    // The largest provider deleted and saved: its key is not given again; a payer-id row's is.
    ASSERT_OK(e.providers.SetOrder(QStringLiteral("ProviderId")));
    // In key order the bottom row has the largest key: provider 3 here, payer-id row 2 below. Both
    // payer-id rows belong to provider 1, so deleting provider 3 leaves none without an owner.
    ASSERT_OK(e.providers.GoBottom());
    ASSERT_OK(e.providers.Delete());
    ASSERT_OK(e.ids.SetOrder(QStringLiteral("ProvIdId")));
    ASSERT_OK(e.ids.GoBottom());
    ASSERT_OK(e.ids.Delete());
    ASSERT_TRUE(e.save().ok);
    // Providers 1 and 2 remain, so the largest stored key plus one would be 3 again; 4 shows that
    // a deleted provider's key stays used up. Payer-id row 1 remains, and there 2 is simply given
    // out again.
    EXPECT_EQ(comm::nextProviderKey(e.providers).value_or(-1), 4);
    EXPECT_EQ(comm::nextProviderIdKey(e.ids).value_or(-1), 2);
}

TEST_F(ProviderTablesTest, TwoWorkstationsAddingAtOnceKeepTheirRowsApart)
{
    Editor a;
    Editor b;
    // Neither editor has saved, so each sees an empty table and its own buffer, and both arrive at
    // key 1.
    const qint64 ka = a.addProvider(QStringLiteral("ANN"));
    const qint64 kb = b.addProvider(QStringLiteral("BOB"));
    ASSERT_EQ(ka, kb) << "both computed the same key from the saved rows";
    a.addPayerRow(ka, QStringLiteral("A1"));
    a.addPayerRow(ka, QStringLiteral("A2"));
    b.addPayerRow(kb, QStringLiteral("B1"));
    ASSERT_TRUE(a.save().ok);
    // After a's save provider 1 and payer-id rows 1 and 2 are taken. So b's provider moves from 1
    // to 2, its payer-id row from 1 to 3, and that row's iProviderId from 1 to 2; a row left on 1
    // would end up with ANN.
    ASSERT_TRUE(b.save().ok) << "the later save takes the next free keys";

    Workstation check = Workstation::open();
    WorkArea& providers = check.table("Providers");
    ASSERT_OK(providers.SetOrder(QStringLiteral("ProviderId")));
    EXPECT_EQ(columnOf(providers, "iProviderId"), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(columnOf(providers, "cFirstName"), (QStringList{QStringLiteral("ANN"), QStringLiteral("BOB")}));
    EXPECT_EQ(payerRows(check),
              (QStringList{QStringLiteral("1:A1"), QStringLiteral("1:A2"), QStringLiteral("2:B1")}))
        << "each payer-id row on its own provider, under a key of its own";
    // The renumbered provider's buffer now holds its stored key.
    EXPECT_EQ(b.providers.Field(u"iProviderId"), Value(2));
}

TEST_F(ProviderTablesTest, DeletingAProviderTakesItsPayerRowsInTheSameSave)
{
    {
        Workstation setup = Workstation::open();
        addProvider(setup.table("Providers"),
                    {.key = 1, .first = QStringLiteral("ANN"), .last = QStringLiteral("DOE")});
        addProvider(setup.table("Providers"),
                    {.key = 2, .first = QStringLiteral("BOB"), .last = QStringLiteral("ROE")});
        // Gives provider 1 the rows 1:P1, 1:P2 and 1:P3; with 2:Q1 for the other provider there
        // are four payer-id rows in all.
        for (int k = 1; k <= 3; ++k)
            addPayerRow(setup.table("ProviderIds"), k, 1, QStringLiteral("P%1").arg(k), QStringLiteral("X"),
                        {});
        addPayerRow(setup.table("ProviderIds"), 4, 2, QStringLiteral("Q1"), QStringLiteral("X"), {});
    }
    // Opens a new session on each call, so the result is what is stored and not what the editor
    // has pending. Before the deletion it is "ANN,BOB" and "1:P1,1:P2,1:P3,2:Q1".
    const auto stored = [] {
        Workstation w = Workstation::open();
        return QStringList{columnOf(w.table("Providers"), "cFirstName").join(u','), payerRows(w).join(u',')};
    };
    const QStringList before = stored();

    // A save that fails (another workstation changed the provider meanwhile) leaves all four.
    Editor e;
    ASSERT_OK(e.providers.SetOrder(QStringLiteral("ProviderId")));
    ASSERT_OK(e.providers.GoTop());
    ASSERT_OK(comm::deleteProvider(e.providers, e.ids));
    {
        Workstation other = Workstation::open();
        WorkArea& p = other.table("Providers");
        ASSERT_OK(p.Go(1));
        // This session is unbuffered, so the change is stored at once. The editor never touched
        // cCity, yet the row is no longer the one it read, and that is enough for the conflict.
        ASSERT_OK(p.Replace(QStringLiteral("cCity"), Value("ELSEWHERE")));
    }
    const data::SaveOutcome failed = e.save();
    ASSERT_FALSE(failed.ok);
    EXPECT_EQ(failed.error.number, data::kUpdateConflict);
    EXPECT_EQ(stored(), before);

    // Read again and deleted: the provider and its three rows go, the other provider's stays.
    ASSERT_OK(e.providers.TableRevert());
    // The failed save leaves the editor's work on the old version of the row. Both tables are
    // reverted, so that the second attempt starts from the rows as stored, the new city included,
    // and does not meet the same conflict.
    ASSERT_OK(e.ids.TableRevert());
    ASSERT_OK(e.providers.Go(1));
    ASSERT_OK(comm::deleteProvider(e.providers, e.ids));
    ASSERT_TRUE(e.save().ok);
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("BOB"), QStringLiteral("2:Q1")}));
}

TEST_F(ProviderTablesTest, StampsCarryTheTimeAndTheWorkstationCutToTheField)
{
    Workstation w = Workstation::open();
    WorkArea& providers = w.table("Providers");
    addProvider(providers, {.key = 1, .first = QStringLiteral("ANN"), .last = QStringLiteral("DOE")});
    const QDateTime when(QDate(2026, 3, 4), QTime(10, 11, 12));
    // The name is 50 characters long and comes back as 40, the rest being cut off. The table is
    // unbuffered, so the stamp is stored without a save and the second session can read it.
    ASSERT_OK(comm::stampRow(providers, when, QString(50, u'W')));
    Workstation again = Workstation::open();
    WorkArea& read = again.table("Providers");
    EXPECT_EQ(read.Field(u"tLastEdit"), Value(when));
    EXPECT_EQ(read.Field(u"cLastEditBy"), Value(QString(40, u'W')));
}

} // namespace
} // namespace tt::test
