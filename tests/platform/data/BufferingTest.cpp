#include "DataFixture.h"

#include "platform/data/DataError.h"
#include "platform/data/TransactionalSave.h"

namespace tt::data::test {
namespace {

// Two sessions on one file stand for two workstations.
class BufferingTest : public DataFixture
{
protected:
    void SetUp() override
    {
        m_a = openSession();
        m_b = openSession();
        ASSERT_TRUE(m_a && m_b);
        WorkArea* seed = use(*m_b, QStringLiteral("People"));
        ASSERT_TRUE(seed);
        addPeople(seed, {{1, QStringLiteral("Smith"), QStringLiteral("Oslo")},
                         {2, QStringLiteral("Jones"), QStringLiteral("Bergen")}});
        ASSERT_OK(seed->GoTop());
        m_bPeople = seed;
    }
    static QString name(WorkArea* a) { return a->Field(QStringLiteral("cName")).text(); }

    std::unique_ptr<DataSession> m_a;
    std::unique_ptr<DataSession> m_b;
    WorkArea* m_bPeople = nullptr;
};

TEST_F(BufferingTest, AnUnforcedUpdateFailsAfterAnotherChangeAndAForcedOneWins)
{
    WorkArea* a = use(*m_a, QStringLiteral("People"), BufferMode::Table);
    ASSERT_TRUE(a);
    // A has read Smith; B changes the name and the city meanwhile.
    ASSERT_OK(m_bPeople->Replace(
        {{QStringLiteral("cName"), Value("Bravo")}, {QStringLiteral("cCity"), Value("Rome")}}));
    ASSERT_OK(a->Replace(QStringLiteral("cName"), Value("Alpha")));
    EXPECT_EQ(a->fieldState(QStringLiteral("cName")), FieldState::Changed);
    EXPECT_EQ(a->fieldState(QStringLiteral("cCity")), FieldState::Unchanged);
    EXPECT_EQ(a->originalValue(QStringLiteral("cName")), Value("Smith"));

    auto s = a->TableUpdate(true, false);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().number, kUpdateConflict);
    EXPECT_TRUE(s.error().message.contains(QStringLiteral("People")));
    EXPECT_TRUE(a->HasPendingChanges());
    EXPECT_EQ(name(a), QStringLiteral("Alpha"));
    ASSERT_OK(m_bPeople->Skip(0));
    EXPECT_EQ(name(m_bPeople), QStringLiteral("Bravo"));

    // Forced: the last writer wins, field by field.
    ASSERT_OK(a->TableUpdate(true, true));
    EXPECT_FALSE(a->HasPendingChanges());
    ASSERT_OK(m_bPeople->Skip(0));
    EXPECT_EQ(name(m_bPeople), QStringLiteral("Alpha"));
    EXPECT_EQ(m_bPeople->Field(QStringLiteral("cCity")).text(), QStringLiteral("Rome"));

    // After its own write A holds the new version: its next change goes through unforced.
    ASSERT_OK(a->Replace(QStringLiteral("cCity"), Value("Paris")));
    ASSERT_OK(a->TableUpdate(true, false));

    // A row another session deleted is a conflict too.
    ASSERT_OK(a->Replace(QStringLiteral("cName"), Value("Again")));
    ASSERT_OK(m_bPeople->Skip(0));
    ASSERT_OK(m_bPeople->Delete());
    EXPECT_EQ(a->TableUpdate().error().number, kUpdateConflict);
}

TEST_F(BufferingTest, AnUpdateOfSeveralRowsIsAllOrNothing)
{
    WorkArea* a = use(*m_a, QStringLiteral("People"), BufferMode::Table);
    ASSERT_TRUE(a);
    ASSERT_OK(a->Replace(QStringLiteral("cCity"), Value("One")));
    ASSERT_OK(a->Skip(1));
    ASSERT_OK(a->Replace(QStringLiteral("cCity"), Value("Two")));
    ASSERT_OK(m_bPeople->Skip(1));
    ASSERT_OK(m_bPeople->Replace(QStringLiteral("cName"), Value("Other"))); // B changes Jones

    EXPECT_EQ(a->TableUpdate(true, false).error().number, kUpdateConflict);
    ASSERT_OK(m_bPeople->GoTop());
    EXPECT_EQ(m_bPeople->Field(QStringLiteral("cCity")).text(), QStringLiteral("Oslo"));

    // Only the current row: Smith is written, Jones stays pending.
    ASSERT_OK(a->GoTop());
    ASSERT_OK(a->TableUpdate(false, false));
    EXPECT_TRUE(a->HasPendingChanges());
    EXPECT_FALSE(a->rowHasPendingChanges());
    ASSERT_OK(m_bPeople->Skip(0));
    EXPECT_EQ(m_bPeople->Field(QStringLiteral("cCity")).text(), QStringLiteral("One"));
}

TEST_F(BufferingTest, AUniqueTagRefusesASecondRowWithTheSameKeyAmongUnmarkedRows)
{
    WorkArea* a = use(*m_a, QStringLiteral("People"), BufferMode::Table);
    ASSERT_TRUE(a);
    ASSERT_OK(a->AppendBlank());
    ASSERT_OK(a->Replace({{QStringLiteral("iId"), Value(2)}, {QStringLiteral("cName"), Value("Twin")}}));
    auto s = a->TableUpdate();
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().number, kUniqueViolated);
    EXPECT_TRUE(a->HasPendingChanges());
    EXPECT_EQ(m_bPeople->RecCount().value_or(-1), 2);

    // Once Jones is marked deleted, the key is free again.
    ASSERT_OK(m_bPeople->Skip(1));
    ASSERT_OK(m_bPeople->Delete());
    ASSERT_OK(a->TableUpdate());
    EXPECT_EQ(namesTopDown(m_bPeople), (QStringList{QStringLiteral("Smith"), QStringLiteral("Twin")}));
}

TEST_F(BufferingTest, ChangesStayInTheSessionUntilWrittenAndRevertRestores)
{
    WorkArea* a = use(*m_a, QStringLiteral("People"), BufferMode::Table);
    ASSERT_TRUE(a);
    ASSERT_OK(a->Replace(QStringLiteral("cName"), Value("Pending")));
    ASSERT_OK(a->Skip(1));
    ASSERT_OK(a->Delete());
    ASSERT_OK(a->AppendBlank());
    EXPECT_LT(a->RecNo(), 0);
    EXPECT_EQ(a->fieldState(QStringLiteral("cName")), FieldState::AppendedUnchanged);
    ASSERT_OK(a->Replace({{QStringLiteral("iId"), Value(3)}, {QStringLiteral("cName"), Value("New")}}));
    EXPECT_EQ(a->fieldState(QStringLiteral("cName")), FieldState::AppendedChanged);
    EXPECT_EQ(a->RecCount().value_or(-1), 3);
    // A sees its own changes, the appended row after the stored ones.
    EXPECT_EQ(namesTopDown(a), (QStringList{QStringLiteral("Pending"), QStringLiteral("New")}));
    EXPECT_EQ(namesTopDown(m_bPeople), (QStringList{QStringLiteral("Smith"), QStringLiteral("Jones")}));
    EXPECT_EQ(a->SetBuffering(BufferMode::None).error().number, kBufferingState);

    ASSERT_OK(a->GoBottom());
    ASSERT_OK(a->TableRevert(false));
    EXPECT_TRUE(a->Eof());
    EXPECT_EQ(namesTopDown(a), (QStringList{QStringLiteral("Pending")}));
    ASSERT_OK(a->TableRevert(true));
    EXPECT_FALSE(a->HasPendingChanges());
    EXPECT_EQ(namesTopDown(a), (QStringList{QStringLiteral("Smith"), QStringLiteral("Jones")}));

    ASSERT_OK(a->AppendBlank());
    ASSERT_OK(a->Replace({{QStringLiteral("iId"), Value(3)}, {QStringLiteral("cName"), Value("New")}}));
    ASSERT_OK(a->TableUpdate());
    EXPECT_GT(a->RecNo(), 0);
    EXPECT_EQ(name(a), QStringLiteral("New"));
    EXPECT_EQ(namesTopDown(m_bPeople),
              (QStringList{QStringLiteral("Smith"), QStringLiteral("Jones"), QStringLiteral("New")}));
}

TEST_F(BufferingTest, RowBufferingWritesWhenThePointerLeavesAndStaysOnAConflict)
{
    WorkArea* a = use(*m_a, QStringLiteral("People"), BufferMode::Row);
    ASSERT_TRUE(a);
    ASSERT_OK(a->Replace(QStringLiteral("cName"), Value("Left")));
    ASSERT_OK(m_bPeople->Skip(0));
    EXPECT_EQ(name(m_bPeople), QStringLiteral("Smith"));
    ASSERT_OK(a->Skip(1));
    EXPECT_FALSE(a->HasPendingChanges());
    ASSERT_OK(m_bPeople->Skip(0));
    EXPECT_EQ(name(m_bPeople), QStringLiteral("Left"));

    // A stands on Jones; B changes it; A's change then cannot be written on leaving.
    ASSERT_OK(m_bPeople->Skip(1));
    ASSERT_OK(m_bPeople->Replace(QStringLiteral("cCity"), Value("Rome")));
    ASSERT_OK(a->Replace(QStringLiteral("cName"), Value("Late")));
    const qint64 here = a->RecNo();
    auto moved = a->GoTop();
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().number, kUpdateConflict);
    EXPECT_EQ(a->RecNo(), here);
    EXPECT_EQ(name(a), QStringLiteral("Late"));
    EXPECT_TRUE(a->HasPendingChanges());
}

TEST_F(BufferingTest, AFailedSaveOverSeveralTablesLeavesNoChangeAndKeepsEveryBuffer)
{
    WorkArea* bPets = use(*m_b, QStringLiteral("Pets"));
    ASSERT_TRUE(bPets);
    ASSERT_OK(bPets->AppendBlank());
    ASSERT_OK(
        bPets->Replace({{QStringLiteral("iPetId"), Value(1)}, {QStringLiteral("cPetName"), Value("Rex")}}));

    WorkArea* people = use(*m_a, QStringLiteral("People"), BufferMode::Table);
    WorkArea* pets = use(*m_a, QStringLiteral("Pets"), BufferMode::Table);
    WorkArea* batches = use(*m_a, QStringLiteral("Batches"), BufferMode::Table);
    ASSERT_TRUE(people && pets && batches);
    ASSERT_OK(people->Replace(QStringLiteral("cName"), Value("Changed")));
    ASSERT_OK(people->AppendBlank());
    ASSERT_OK(
        people->Replace({{QStringLiteral("iId"), Value(3)}, {QStringLiteral("cName"), Value("Added")}}));
    const qint64 appended = people->RecNo();
    ASSERT_OK(pets->Replace(QStringLiteral("cPetName"), Value("Fido")));
    ASSERT_OK(batches->AppendBlank());
    ASSERT_OK(batches->Replace(QStringLiteral("cOrigFileName"), Value("a.txt")));
    ASSERT_OK(bPets->Replace(QStringLiteral("cPetName"), Value("Max"))); // B wins the race for the pet

    SaveOutcome outcome = updateBufferedTables(*m_a, false);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.failedAlias, QStringLiteral("Pets"));
    EXPECT_EQ(outcome.error.number, kUpdateConflict);
    EXPECT_FALSE(m_a->inTransaction());

    // Nothing of the save reached the file, People's written rows included.
    EXPECT_EQ(namesTopDown(m_bPeople), (QStringList{QStringLiteral("Smith"), QStringLiteral("Jones")}));
    WorkArea* bBatches = use(*m_b, QStringLiteral("Batches"));
    ASSERT_TRUE(bBatches);
    EXPECT_EQ(bBatches->RecCount().value_or(-1), 0);
    // Every buffer keeps its changes; the appended row is still pending under its number.
    EXPECT_TRUE(people->HasPendingChanges());
    EXPECT_TRUE(pets->HasPendingChanges());
    EXPECT_TRUE(batches->HasPendingChanges());
    EXPECT_EQ(people->RecNo(), appended);
    EXPECT_EQ(namesTopDown(people),
              (QStringList{QStringLiteral("Changed"), QStringLiteral("Jones"), QStringLiteral("Added")}));

    // The failed table is reverted; the save then goes through whole.
    ASSERT_OK(pets->TableRevert());
    ASSERT_OK(people->GoBottom());
    outcome = updateBufferedTables(*m_a, false);
    ASSERT_TRUE(outcome.ok) << outcome.error.message.toStdString();
    EXPECT_FALSE(people->HasPendingChanges() || pets->HasPendingChanges() || batches->HasPendingChanges());
    EXPECT_GT(people->RecNo(), 0);
    EXPECT_EQ(name(people), QStringLiteral("Added"));
    EXPECT_EQ(namesTopDown(m_bPeople),
              (QStringList{QStringLiteral("Changed"), QStringLiteral("Jones"), QStringLiteral("Added")}));
    EXPECT_EQ(bBatches->RecCount().value_or(-1), 1);
    EXPECT_EQ(pets->Field(QStringLiteral("cPetName")).text(), QStringLiteral("Max"));
}

TEST_F(BufferingTest, ARolledBackTransactionUndoesUnbufferedWrites)
{
    WorkArea* a = use(*m_a, QStringLiteral("People"));
    ASSERT_TRUE(a);
    ASSERT_OK(m_a->beginTransaction());
    EXPECT_EQ(m_a->beginTransaction().error().number, kTransactionState);
    ASSERT_OK(a->Replace(QStringLiteral("cName"), Value("Gone")));
    EXPECT_EQ(name(a), QStringLiteral("Gone"));
    ASSERT_OK(m_a->rollbackTransaction());
    EXPECT_EQ(name(a), QStringLiteral("Smith"));
    ASSERT_OK(m_bPeople->Skip(0));
    EXPECT_EQ(name(m_bPeople), QStringLiteral("Smith"));
}

} // namespace
} // namespace tt::data::test
