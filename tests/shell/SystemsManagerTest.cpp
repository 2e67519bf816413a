#include "platform/data/Cursor.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/os/Clock.h"
#include "programs/common/FormsByName.h"
#include "shell/ShellApplication.h"
#include "shell/ShellTables.h"
#include "shell/base_system_mgr.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ResultAsserts.h"
#include "tests/support/ScriptedUi.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tt::shell;
using tt::Value;
namespace data = tt::data;

namespace {

class FakeMainWindow : public MainWindowObject
{
public:
    void SetMessage(const QString& text) override { message = text; }
    QString lblMessageText() const override { return message; }
    void setLblMessageText(const QString& text) override { message = text; }
    QString Caption() const override { return caption; }
    void setCaption(const QString& c) override
    {
        caption = c;
        captions << c;
    }
    QString iconFile() const override { return icon; }
    void setIconFile(const QString& f) override { icon = f; }
    void showMainWindow() override {}

    QString message;
    QString caption = u"Shell Demo (v1.0)"_s;
    QString icon = u"GRAPHICS\\ICONS\\demo.ico"_s;
    QStringList captions;
};

class Owner : public ShellApplication
{
public:
    QString icAppName() const override { return u"DEMO"_s; }
    QString icSystemName() const override { return u"Shell Demo"_s; }
    QString icDefaultDataDir() const override { return tt::folders().gcDefaultDataPath; }
    MainWindowObject* mainWindow() const override { return window; }
    void KillApp() override { ++kills; }
    void SystemTasks() override
    {
        ++tasks;
        if (duringTasks)
            duringTasks();
    }

    FakeMainWindow* window = nullptr;
    int kills = 0;
    int tasks = 0;
    std::function<void()> duringTasks;
};

struct AppRow
{
    QString id;
    bool available;
    QString downMesg;
    QString file2Run;
};

class SystemsManagerTest : public ::testing::Test
{
protected:
    void TearDown() override { data::closeDefaultDataSession(); }

    // QLSApps of the installed Security database, in a session of its own.
    static data::WorkArea* qlsApps(std::unique_ptr<data::DataSession>& session)
    {
        auto made = data::DataSession::create();
        if (!made)
            return nullptr;
        session = std::move(*made);
        auto db = session->openDatabase(securityPath(tt::folders().gcDefaultDataPath), securitySchema());
        auto apps = db ? session->openTable(**db, u"QLSApps"_s) : tl::unexpected(db.error());
        return apps ? *apps : nullptr;
    }
    // Installs the shell's tables with these QLSApps rows beside the available SYSTEM row.
    void install(const std::vector<AppRow>& rows)
    {
        ASSERT_OK(installShellTables(tt::folders().gcDefaultDataPath));
        std::unique_ptr<data::DataSession> session;
        data::WorkArea* apps = qlsApps(session);
        ASSERT_NE(apps, nullptr);
        for (const AppRow& r : rows)
            ASSERT_OK(apps->insertRow({{u"AppId"_s, Value(r.id)},
                                       {u"Available"_s, Value(r.available)},
                                       {u"DownMesg"_s, Value(r.downMesg)},
                                       {u"File2Run"_s, Value(r.file2Run)}}));
    }
    // The whole system's row, available or not.
    void setSystem(bool available, const QString& message = {})
    {
        std::unique_ptr<data::DataSession> session;
        data::WorkArea* apps = qlsApps(session);
        ASSERT_NE(apps, nullptr);
        ASSERT_OK(apps->GoTop());
        ASSERT_OK(apps->Replace({{u"Available"_s, Value(available)}, {u"DownMesg"_s, Value(message)}}));
    }

    tt::test::ProgramFolder m_folder;
    tt::test::ScriptedUi m_ui;
    tt::os::InstantClock m_clock;
    tt::os::ScopedClock m_scoped{m_clock};
    Owner m_owner;
};

TEST_F(SystemsManagerTest, TheStartUpIsRefusedWhileTheSystemIsDownOrAnUpdateIsPending)
{
    struct Row
    {
        const char* name;
        bool tables;
        std::vector<AppRow> apps; // beside an available SYSTEM row
        const char* update;       // the marker's name and text; none: no marker
        const char* shown;        // the down-message box's text; none: no box
        bool available;
    };
    const Row rows[] = {
        {"no Security database", false, {}, nullptr, nullptr, false},
        {"available", true, {{u"TDD_SM"_s, false, u"Schedule down"_s, u"sm.exe"_s}}, nullptr, nullptr, true},
        {"down", true, {{u" system "_s, false, u"Back at noon."_s, {}}}, nullptr, "Back at noon.", false},
        {"an update", true, {}, "update.txt", "Updating to 3.2.\r\nPlease wait.", false},
        {"down and an update", true, {{u"SYSTEM"_s, false, u"Down."_s, {}}}, "UPDATE.TXT", "Down.", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        tt::test::ProgramFolder folder;
        if (r.tables) {
            ASSERT_NO_FATAL_FAILURE(install(r.apps));
        }
        if (r.update)
            folder.write(QString::fromLatin1(r.update), "Updating to 3.2.\r\nPlease wait.");
        if (r.shown)
            m_ui.expectTimedMessageBox(tt::ui::kAnswerTimedOut)
                .text(QString::fromLatin1(r.shown))
                .title(u"Shell Demo Alert!"_s)
                .style(tt::ui::kButtonsOk + tt::ui::kIconStop)
                .timeout(std::chrono::milliseconds(30000));
        base_system_mgr manager(m_owner);
        EXPECT_EQ(manager.Init(), r.available);
        EXPECT_TRUE(m_ui.verifyAllUsed());
        data::closeDefaultDataSession();
    }
    // A Security database without its table counts as missing.
    tt::test::ProgramFolder folder;
    QDir().mkpath(tt::folders().gcDefaultDataPath);
    {
        auto session = data::DataSession::create();
        ASSERT_OK(session);
        ASSERT_OK((*session)->openDatabase(
            securityPath(tt::folders().gcDefaultDataPath),
            data::DatabaseSchema{u"Security"_s,
                                 {{u"Users"_s, {data::FieldDef::character(u"UserId"_s, 4)}, {}}}}));
    }
    base_system_mgr manager(m_owner);
    EXPECT_FALSE(manager.Init());
}

TEST_F(SystemsManagerTest, ATickShutsDownWhenTheSystemWentDownAndRunsTheTasksOtherwise)
{
    ASSERT_NO_FATAL_FAILURE(install({}));
    FakeMainWindow window;
    m_owner.window = &window;
    base_system_mgr manager(m_owner);
    ASSERT_TRUE(manager.Init());
    EXPECT_FALSE(manager.tmrSystem->isActive()); // off until the check is switched on
    ASSERT_TRUE(manager.EnableSystemCheck({Value(true)}));
    EXPECT_TRUE(manager.tmrSystem->isActive());
    EXPECT_EQ(manager.tmrSystem->interval(), 60000);

    // Available: the caption shows the check, then comes back; the tasks run; no re-entry.
    bool timerStood = false;
    m_owner.duringTasks = [&] {
        timerStood = !manager.tmrSystem->isActive();
        manager.tick(); // a tick inside a tick does nothing
    };
    manager.tmrSystem->Timer();
    EXPECT_EQ(m_owner.tasks, 1);
    EXPECT_TRUE(timerStood);
    EXPECT_TRUE(manager.tmrSystem->isActive()); // runs again afterwards
    EXPECT_EQ(window.captions, (QStringList{u"*** Checking System Access ***"_s, u"Shell Demo (v1.0)"_s}));
    EXPECT_EQ(window.icon, u"GRAPHICS\\ICONS\\demo.ico"_s);
    EXPECT_EQ(m_owner.kills, 0);

    // Down: the box closes by itself after 30 s, then one shut-down.
    m_owner.duringTasks = {};
    ASSERT_NO_FATAL_FAILURE(setSystem(false, u"Maintenance until 6 PM."_s));
    m_ui.expectTimedMessageBox(tt::ui::kAnswerTimedOut)
        .text(u"Maintenance until 6 PM."_s)
        .timeout(std::chrono::milliseconds(30000));
    manager.tmrSystem->Timer();
    EXPECT_TRUE(manager.lKillApp);
    EXPECT_EQ(m_owner.kills, 1);
    EXPECT_EQ(m_owner.tasks, 1);
    EXPECT_EQ(window.caption, u"*** Checking System Access ***"_s); // left: the shut-down follows
}

TEST_F(SystemsManagerTest, AMissingTableOnATickShutsNothingDown)
{
    ASSERT_NO_FATAL_FAILURE(install({}));
    base_system_mgr manager(m_owner);
    ASSERT_TRUE(manager.Init());
    data::closeDefaultDataSession();
    QFile::remove(securityPath(tt::folders().gcDefaultDataPath));
    manager.tick();
    EXPECT_FALSE(manager.lKillApp);
    EXPECT_EQ(m_owner.kills, 0);
    EXPECT_EQ(m_owner.tasks, 1);
}

TEST_F(SystemsManagerTest, TheCheckIsSwitchedByOneLogicalAlone)
{
    base_system_mgr manager(m_owner);
    struct Row
    {
        std::vector<Value> arguments;
        bool taken;
    };
    const Row rows[] = {
        {{Value(true)}, true},
        {{}, false},
        {{Value(u"Y"_s)}, false},
        {{Value(1)}, false},
        {{Value(true), Value(true)}, false},
        {{Value(false)}, true},
    };
    bool running = false;
    for (const Row& r : rows) {
        EXPECT_EQ(manager.EnableSystemCheck(r.arguments), r.taken);
        if (r.taken) {
            running = r.arguments[0].logical();
        }
        EXPECT_EQ(manager.tmrSystem->isActive(), running);
        EXPECT_EQ(manager.tmrSystem->Enabled(), running);
    }
}

} // namespace

TEST_F(SystemsManagerTest, TheLaunchCheckGivesTheProgramOrTellsWhyInTheTimedWindow)
{
    struct Row
    {
        const char* name;
        bool tables;
        QString id;
        Value result;
        QString told; // the timed window's text; none: not opened
    };
    const QString security = QFileInfo(securityPath(tt::folders().gcDefaultDataPath)).absoluteFilePath();
    const QString missing = u"Sorry, but this application does not exist in the QLSApps table!\r"
                            u"Application ID:  "_s;
    const Row rows[] = {
        {"available", true, u"TDD_SM"_s, Value(u"sm.app"_s), {}},
        {"down", true, u"TDD_RX"_s, Value(false), u"Prescriptions are down."_s},
        {"no such id", true, u"TDD_XX"_s, Value(false), missing + u"TDD_XX\r"_s + security},
        {"no Security database", false, u"TDD_SM"_s, Value(false), missing + u"TDD_SM\r"_s + security},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.tables) {
            ASSERT_NO_FATAL_FAILURE(
                install({{u"TDD_SM"_s, true, {}, u"sm.app"_s},
                         {u"TDD_RX"_s, false, u"Prescriptions are down."_s, u"rx.app"_s}}));
        } else {
            QFile::remove(securityPath(tt::folders().gcDefaultDataPath));
        }
        std::vector<std::vector<Value>> opened;
        tt::ScopedNamedForm timed(u"MessageOnly"_s, [&](QObject*, const std::vector<Value>& args) {
            opened.push_back(args);
            return Value();
        });
        // The caller's selection in the default session is left as it was.
        auto session = data::defaultDataSession();
        ASSERT_OK(session);
        auto own = data::CreateCursor(**session, u"crsOwn"_s, {data::FieldDef::character(u"cName"_s, 10)});
        ASSERT_OK(own);
        (*session)->select(*own);

        base_system_mgr manager(m_owner);
        const Value result = manager.IsConsoleAvailable(r.id);
        EXPECT_EQ(result.text(), r.result.text());
        EXPECT_EQ(result.isLogical(), r.result.isLogical());
        if (r.told.isEmpty()) {
            EXPECT_TRUE(opened.empty());
        } else {
            ASSERT_EQ(opened.size(), 1u);
            ASSERT_EQ(opened[0].size(), 2u);
            EXPECT_EQ(opened[0][0].text(), r.told);
            EXPECT_EQ(opened[0][1].number(), 60);
        }
        EXPECT_EQ((*session)->selected(), *own);
        data::closeDefaultDataSession();
    }
}
