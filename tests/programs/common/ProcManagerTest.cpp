#include "programs/common/ProcManager.h"

#include <gtest/gtest.h>

#include <ostream>

// Lists read as text in failure messages.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using tt::ProcedureModules;
using tt::ProcManager;

namespace {

// Every test starts from the list the start-up leaves and puts it back.
class ProcManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_before = ProcedureModules::list();
        ProcedureModules::setList(QStringLiteral("DENTALPROCS.FXP,COMMSESSION.FXP"));
    }
    void TearDown() override { ProcedureModules::setList(m_before); }

private:
    QString m_before;
};

} // namespace

TEST_F(ProcManagerTest, ListTextIsNamesInSearchOrder)
{
    ProcedureModules::setList(QStringLiteral(" b , a,,B,c "));
    EXPECT_EQ(ProcedureModules::list(), QStringLiteral("b,a,c"));
    ProcedureModules::add(QStringLiteral("A"));
    ProcedureModules::add(QStringLiteral("d"));
    ProcedureModules::add(QStringLiteral("e,f"));
    EXPECT_EQ(ProcedureModules::names(), (QStringList{QStringLiteral("b"), QStringLiteral("a"),
                                                      QStringLiteral("c"), QStringLiteral("d")}));
    ProcedureModules::setList(QString());
    EXPECT_TRUE(ProcedureModules::list().isEmpty());
}

TEST_F(ProcManagerTest, ConstructionRemembersTheListInForce)
{
    const ProcManager manager;
    EXPECT_EQ(manager.cPreviousProcList, QStringLiteral("DENTALPROCS.FXP,COMMSESSION.FXP"));
    EXPECT_EQ(manager.cCurrentProcList, manager.cPreviousProcList);
    EXPECT_NE(tt::GetProcManagerObject(), nullptr);
}

TEST_F(ProcManagerTest, AddedModuleIsLoadedUntilTheRelease)
{
    {
        ProcManager manager;
        manager.AddProcFile(QStringLiteral("pgpprocs"));
        EXPECT_TRUE(ProcedureModules::isLoaded(QStringLiteral("PGPPROCS")));
        EXPECT_EQ(manager.cCurrentProcList, QStringLiteral("DENTALPROCS.FXP,COMMSESSION.FXP,pgpprocs"));
        EXPECT_EQ(manager.cPreviousProcList, QStringLiteral("DENTALPROCS.FXP,COMMSESSION.FXP"));
    }
    EXPECT_FALSE(ProcedureModules::isLoaded(QStringLiteral("pgpprocs")));
    EXPECT_EQ(ProcedureModules::list(), QStringLiteral("DENTALPROCS.FXP,COMMSESSION.FXP"));
}

TEST_F(ProcManagerTest, NameFoundInsideALoadedFileNameChangesNothing)
{
    // "commsession" occurs in "COMMSESSION.FXP", "procs" in "DENTALPROCS.FXP".
    for (const QString& name : {QStringLiteral("commsession"), QStringLiteral("procs")}) {
        SCOPED_TRACE(name.toStdString());
        {
            ProcManager manager;
            manager.AddProcFile(name);
            EXPECT_EQ(ProcedureModules::list(), QStringLiteral("DENTALPROCS.FXP,COMMSESSION.FXP"));
            EXPECT_EQ(manager.cCurrentProcList, ProcedureModules::list());
        }
        EXPECT_EQ(ProcedureModules::list(), QStringLiteral("DENTALPROCS.FXP,COMMSESSION.FXP"));
    }
}

TEST_F(ProcManagerTest, ModuleKeptForGoodSurvivesTheRelease)
{
    {
        ProcManager manager;
        manager.AddProcFile(QStringLiteral("pgpprocs"), true);
        manager.AddProcFile(QStringLiteral("iniclass"));
        EXPECT_EQ(ProcedureModules::list(),
                  QStringLiteral("DENTALPROCS.FXP,COMMSESSION.FXP,pgpprocs,iniclass"));
        EXPECT_EQ(manager.cPreviousProcList, QStringLiteral("DENTALPROCS.FXP,COMMSESSION.FXP,pgpprocs"));
    }
    EXPECT_EQ(ProcedureModules::list(), QStringLiteral("DENTALPROCS.FXP,COMMSESSION.FXP,pgpprocs"));
}

TEST_F(ProcManagerTest, KeepForGoodAlsoWhenTheModuleWasAlreadyInForce)
{
    {
        ProcManager manager;
        manager.AddProcFile(QStringLiteral("mailprocs"));
        // Already in force: step one adds nothing, but it is now kept beyond the release.
        manager.AddProcFile(QStringLiteral("mailprocs"), true);
        EXPECT_EQ(ProcedureModules::list(), QStringLiteral("DENTALPROCS.FXP,COMMSESSION.FXP,mailprocs"));
    }
    EXPECT_EQ(ProcedureModules::list(), QStringLiteral("DENTALPROCS.FXP,COMMSESSION.FXP,mailprocs"));
}

TEST_F(ProcManagerTest, ReleaseRestoresTheWholeListAndUnloadsWhatOthersLoaded)
{
    {
        ProcManager manager;
        manager.AddProcFile(QStringLiteral("pgpprocs"));
        ProcedureModules::add(QStringLiteral("OTHER.FXP"));
        ProcedureModules::setList(QStringLiteral("OTHER.FXP"));
    }
    EXPECT_EQ(ProcedureModules::list(), QStringLiteral("DENTALPROCS.FXP,COMMSESSION.FXP"));
}

TEST_F(ProcManagerTest, NestedManagersRestoreInTurn)
{
    ProcManager outer;
    outer.AddProcFile(QStringLiteral("pgpprocs"));
    {
        ProcManager inner;
        inner.AddProcFile(QStringLiteral("iniclass"));
        EXPECT_EQ(ProcedureModules::list(),
                  QStringLiteral("DENTALPROCS.FXP,COMMSESSION.FXP,pgpprocs,iniclass"));
    }
    EXPECT_EQ(ProcedureModules::list(), QStringLiteral("DENTALPROCS.FXP,COMMSESSION.FXP,pgpprocs"));
}
