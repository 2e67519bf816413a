// The forms, console, toolbar and menu managers of the test product over the real tables
// and real framework windows.

#include "libs/common/ui/base_form.h"
#include "platform/data/FreeTable.h"
#include "platform/os/SoundPlayer.h"
#include "programs/common/FormsByName.h"
#include "programs/common/SuiteGlobals.h"
#include "shell/ShellActions.h"
#include "shell/base_console.h"
#include "shell/base_console_mgr.h"
#include "shell/base_form_mgr.h"
#include "shell/base_menu_mgr.h"
#include "shell/base_security_mgr.h"
#include "shell/base_toolbar_mgr.h"
#include "tests/shell/managers/SecurityRows.h"
#include "tests/shell/managers/managers_app.h"
#include "tests/shell/ui/ShellAppFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ResultAsserts.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tt::Value;
using namespace tt::shell;
using namespace tt::shell::test;

namespace {

// A framework window that refuses itself when told to.
class TestWindow : public tt::fw::base_form
{
public:
    static inline bool refuse = false;
    bool Init(std::optional<int> consoleId) override { return base_form::Init(consoleId) && !refuse; }
};

// A toolbar as the product registers it.
class TestToolBar : public QObject, public tt::ToolBarObject
{
public:
    static inline int made = 0;
    TestToolBar() { ++made; }
    void Refresh() override {}
};

class ManagersTest : public ShellAppFixture
{
public:
    void SetUp() override
    {
        ShellAppFixture::SetUp();
        TestWindow::refuse = false;
        TestToolBar::made = 0;
        for (const char* name : {"PRACTICE", "SCHOOLS", "TestWindow"})
            windows.emplace_back(std::make_unique<tt::ScopedNamedWindow>(
                QString::fromLatin1(name), [](QObject*, const std::vector<Value>& args) -> QObject* {
                    std::optional<int> console;
                    if (!args.empty() && args[0].isNumber())
                        console = int(args[0].number());
                    return tt::fw::base_form::open<TestWindow>(console);
                }));
        registerToolBarClass(u"testtoolbar"_s, [](QObject*) -> QObject* { return new TestToolBar; });
    }
    void TearDown() override
    {
        app.reset();
        registerToolBarClass(u"testtoolbar"_s, {});
        windows.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellAppFixture::TearDown();
    }
    void start()
    {
        app = std::make_unique<managers_app>();
        ASSERT_TRUE(app->Init({Value(dataFolder()), Value(u"2.5"_s)}));
        tt::setApplicationObject(app.get());
    }
    void addMenu(const std::vector<tt::data::FieldValues>& rows) { addMenuRows(dataFolder(), rows); }
    void addApp(const QString& id, const QString& file)
    {
        SecurityRows rows(dataFolder());
        ASSERT_OK(
            rows.table(u"QLSApps"_s)
                ->insertRow(
                    {{u"AppId"_s, Value(id)}, {u"Available"_s, Value(true)}, {u"File2Run"_s, Value(file)}}));
    }
    std::shared_ptr<base_console> openConsole(std::shared_ptr<base_console> c)
    {
        return c->Init() ? c : nullptr;
    }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::vector<std::unique_ptr<tt::ScopedNamedWindow>> windows;
    std::unique_ptr<managers_app> app;
};

TEST_F(ManagersTest, FormIdsConsolesAndTheirWindows)
{
    start();
    base_form_mgr& forms = *app->forms();
    base_console_mgr& consoles = *app->consoles();
    // A window of console 0, made without being shown.
    const int consoleZero = forms.CreateForm(u"TestWindow"_s);
    EXPECT_EQ(consoleZero, 1);
    EXPECT_EQ(forms.CreateForm(u"NoSuchWindow"_s), 0);

    auto practice = openConsole(std::make_shared<td_practice>(*app));
    auto school = openConsole(std::make_shared<td_school>(*app));
    ASSERT_TRUE(practice && school);
    EXPECT_EQ(practice->inConsoleId, 1);
    EXPECT_EQ(school->inConsoleId, 2);
    EXPECT_EQ(practice->inObjectCount, 1) << "its main window counted in";
    EXPECT_TRUE(consoles.IsTypeOpen(u"PRACTICE"_s));
    EXPECT_FALSE(consoles.IsTypeOpen(u"practice"_s));
    EXPECT_EQ(consoles.GetConsoleProp(2, u"icType"_s), Value(u"SCHOOLS"_s));
    EXPECT_EQ(consoles.ReturnConsole(9999), nullptr);

    const Value loose = forms.LoadForm(u"TestWindow"_s);
    const Value inPractice = forms.LoadForm(u"TestWindow"_s, 1, u"'a,b', 3, .T."_s);
    ASSERT_TRUE(loose.isNumber() && inPractice.isNumber());
    EXPECT_EQ(practice->inObjectCount, 2);
    EXPECT_EQ(forms.LoadForm(u"TestWindow"_s, 1, u"DoSomething()"_s), Value(0)) << "not a literal";
    EXPECT_EQ(forms.LoadForm(u"NoSuchWindow"_s), Value(0));
    EXPECT_EQ(forms.LoadForm(QString()), Value(false));

    // A refused window takes an id but is never kept nor counted.
    TestWindow::refuse = true;
    EXPECT_EQ(forms.LoadForm(u"TestWindow"_s, 1), Value(0));
    TestWindow::refuse = false;
    EXPECT_EQ(practice->inObjectCount, 2);
    const size_t kept = forms.oForms.size();

    // Closing the practice console closes its windows; the loose one and the main window stay.
    EXPECT_TRUE(consoles.CloseConsoleType(u"PRACTICE"_s));
    practice.reset();
    settle();
    EXPECT_EQ(forms.GetReference(int(inPractice.number())), nullptr);
    EXPECT_NE(forms.GetReference(int(loose.number())), nullptr);
    EXPECT_FALSE(consoles.IsTypeOpen(u"PRACTICE"_s));
    EXPECT_TRUE(forms.CloseConsoleForms(9999));
    settle();
    EXPECT_EQ(forms.GetReference(int(loose.number())), nullptr);
    EXPECT_NE(forms.GetReference(consoleZero), nullptr) << "console 0 is spared";
    EXPECT_EQ(forms.oForms.size(), kept);

    // Ids are never handed out again.
    EXPECT_TRUE(consoles.CloseConsole(2));
    school.reset();
    auto third = openConsole(std::make_shared<td_practice>(*app));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->inConsoleId, 3);
    EXPECT_EQ(consoles.iaConsoles.size(), 3u) << "both earlier rows closed: a third row";
    const int next = int(forms.LoadForm(u"TestWindow"_s).number());
    EXPECT_GT(next, int(inPractice.number()) + 1);

    // A console whose main window refuses gives its row up.
    TestWindow::refuse = true;
    auto refused = std::make_shared<td_school>(*app);
    EXPECT_FALSE(refused->Init());
    TestWindow::refuse = false;
    EXPECT_FALSE(consoles.IsTypeOpen(u"SCHOOLS"_s));
    EXPECT_EQ(consoles.ReturnConsole(refused->inConsoleId), nullptr);

    EXPECT_TRUE(consoles.closeAll());
    third.reset();
    EXPECT_FALSE(consoles.IsTypeOpen(u"PRACTICE"_s));
}

TEST_F(ManagersTest, ParkingPlacesOfMinimisedWindows)
{
    start();
    base_form_mgr& forms = *app->forms();
    QObject none;
    for (int id = 101; id <= 111; ++id)
        forms.PlaceMin(&none, id);
    EXPECT_EQ(forms.iaMinForms[0], (base_form_mgr::MinPlace{101, 2, 2}));
    EXPECT_EQ(forms.iaMinForms[1], (base_form_mgr::MinPlace{102, 27, 2}));
    EXPECT_EQ(forms.iaMinForms[9], (base_form_mgr::MinPlace{110, 227, 2}));
    EXPECT_EQ(forms.iaMinForms[10], (base_form_mgr::MinPlace{111, 2, 162}));
    forms.UnPlaceMin(102);
    forms.PlaceMin(&none, 120);
    EXPECT_EQ(forms.iaMinForms[1], (base_form_mgr::MinPlace{120, 27, 2}));
    // Twice minimised: two places, the first freed first.
    forms.PlaceMin(&none, 130);
    forms.PlaceMin(&none, 130);
    forms.UnPlaceMin(130);
    EXPECT_EQ(forms.iaMinForms[11].formId, 0);
    EXPECT_EQ(forms.iaMinForms[12].formId, 130);
}

TEST_F(ManagersTest, LaunchingPrograms)
{
    start();
    base_console_mgr& consoles = *app->consoles();
    tt::suiteGlobals().gcSoundPath = tt::folders().gcStartupFolder;
    tt::test::writeBytes(tt::folders().gcStartupFolder + u"BeCare.wav"_s, "RIFF");
    addApp(u"LEDGER"_s, u"ledger.exe"_s);
    addApp(u"ESCAPE"_s, u"../x"_s);
    addApp(u"CHART"_s, u"Chart.App"_s);
    addApp(u"SCRIPT"_s, u"show-args.sh"_s);

    for (const char* id : {"LEDGER", "ESCAPE"}) {
        m_ui.expectMessageBox(tt::ui::kAnswerOk)
            .title(u">>> APPLICATION MISSING! <<<"_s)
            .textContains(u" does not exist.\rPlease call Systems Support A.S.A.P.!"_s);
        consoles.LaunchApp(QString::fromLatin1(id));
    }
    EXPECT_EQ(m_sound.played.size(), 2);

    std::vector<std::vector<Value>> runs;
    tt::shell::registerConsoleProgram(u"chart.app"_s,
                                      [&](const std::vector<Value>& args) { runs.push_back(args); });
    consoles.LaunchApp(u"CHART"_s, u"a b;c"_s);
    consoles.LaunchApp(u"CHART"_s);
    tt::shell::registerConsoleProgram(u"chart.app"_s, {});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (std::vector<Value>{Value(u"a b;c"_s)}));
    EXPECT_TRUE(runs[1].empty());

    // An executable of the program folder gets the parameter as one argument, no shell.
    const QString script = tt::folders().gcAppPath + u"Show-Args.sh"_s;
    tt::test::writeBytes(script, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > args.txt\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    consoles.LaunchApp(u"SCRIPT"_s, u"a b;c"_s);
    const QString out = tt::folders().gcAppPath + u"args.txt"_s;
    ASSERT_TRUE(tt::test::eventually([&] { return QFile::exists(out) && QFile(out).size() > 0; }, 5000));
    EXPECT_EQ(tt::test::readBytes(out), QByteArray("1|a b;c"));
}

TEST_F(ManagersTest, ToolbarsSharedBetweenWindowsAndFreedWithTheLast)
{
    addMenu({{{u"MENUID"_s, Value(u"DE_TB"_s)}, {u"APPID"_s, Value(u"TestToolBar"_s)}},
             {{u"MENUID"_s, Value(u"DE_TBX"_s)}, {u"APPID"_s, Value(u"Other"_s)}}});
    start();
    base_toolbar_mgr& toolbars = *app->toolbars();
    tt::ToolBarObject* first = toolbars.LoadToolBar(u"DE_TB"_s, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(toolbars.LoadToolBar(u"DE_TB"_s, 9999), first);
    EXPECT_EQ(TestToolBar::made, 1);
    EXPECT_EQ(toolbars.LoadToolBar(u"DE"_s, 2), nullptr) << "the whole id only";
    EXPECT_EQ(toolbars.LoadToolBar(u"NONE"_s, 2), nullptr);
    QPointer<QObject> held(dynamic_cast<QObject*>(first));
    toolbars.CloseToolBars(1);
    toolbars.CloseToolBars(42);
    settle();
    EXPECT_TRUE(held);
    toolbars.CloseToolBars(9999);
    settle();
    EXPECT_FALSE(held);
    EXPECT_EQ(toolbars.iaToolBars.size(), 2u) << "freed rows are filled before the list grows";

    struct Case
    {
        const char* setting;
        int code;
    };
    for (const Case& c : {Case{"-1", -1}, Case{"0", 0}, Case{"1", 1}, Case{"2", 2}, Case{"3", 3}, Case{"", 1},
                          Case{"7", 1}, Case{"x", 1}})
        EXPECT_EQ(dockPositionCode(QString::fromLatin1(c.setting)), c.code) << c.setting;
}

TEST_F(ManagersTest, TheMainMenuForEachUser)
{
    addMenu({menuRow("MAIN", "1", "_MSYSMENU", 1, "bar"),
             menuRow("MAIN", "2", "_MSYSMENU", 1, "\\<File",
                     {{"ACTIVATE", Value(u"FILE"_s)}, {"NOUSER", Value(true)}}),
             menuRow("MAIN", "2", "_MSYSMENU", 2, "\\<Edit",
                     {{"ACTIVATE", Value(u"EDIT"_s)}, {"NOUSER", Value(true)}}),
             menuRow("MAIN", "2", "_MSYSMENU", 3, "\\<Ledger",
                     {{"ACTIVATE", Value(u"LEDGER"_s)}, {"GROUPID", Value(u"ACCT"_s)}}),
             menuRow("MAIN", "2", "_MSYSMENU", 4, "\\<Hidden", {{"SKIPFOR", Value(u"NO SUCH CONDITION"_s)}}),
             menuRow("MAIN", "3", "FILE", 1, "E\\<xit",
                     {{"NOUSER", Value(true)}, {"INTERNAL", Value(true)}, {"COMMAND", Value(u"quit"_s)}}),
             menuRow("MAIN", "3", "FILE", 2, "\\<Reports",
                     {{"INTERNAL", Value(true)}, {"COMMAND", Value(u"unknown"_s)}}),
             menuRow("MAIN", "3", "LEDGER", 1, "\\<Post",
                     {{"APPID", Value(u"LEDGER"_s)}, {"GROUPID", Value(u"ACCT"_s)}})});
    SecurityRows rows(dataFolder());
    rows.addUser(u"ANN"_s, u"Ann"_s, u"a"_s);
    rows.addUser(u"ADM"_s, u"Admin"_s, u"b"_s);
    rows.addUser(u"OUT"_s, u"Out"_s, u"c"_s);
    rows.addMember(u"ANN"_s, u"ACCT"_s);
    rows.addMember(u"ADM"_s, u"0000"_s);
    start();
    base_menu_mgr& menus = *app->menus();

    struct Case
    {
        QString user;
        QStringList pads;
        QStringList fileBars;
    };
    const std::vector<Case> cases{
        {QString(), {u"\\<File "_s, u"\\<Edit "_s}, {u"E\\<xit "_s}},
        {u"ANN"_s, {u"\\<File "_s, u"\\<Edit "_s, u"\\<Ledger "_s}, {u"E\\<xit "_s, u"\\<Reports "_s}},
        {u"ADM"_s, {u"\\<File "_s, u"\\<Edit "_s, u"\\<Ledger "_s}, {u"E\\<xit "_s, u"\\<Reports "_s}},
        {u"OUT"_s, {u"\\<File "_s, u"\\<Edit "_s}, {u"E\\<xit "_s, u"\\<Reports "_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        app->security()->Logout();
        if (!c.user.isEmpty()) {
            ASSERT_TRUE(app->security()
                            ->users()
                            ->Locate([&](const tt::data::RecordView& r) {
                                return r.field(u"UserId").text() == c.user;
                            })
                            .value_or(false));
            app->security()->Login();
        }
        ASSERT_TRUE(menus.BuildSystemMenu());
        const auto& plan = menus.mainPlan();
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->barName, u"_MSYSMENU"_s);
        QStringList pads;
        for (const MenuPad& p : plan->pads)
            pads << p.prompt;
        EXPECT_EQ(pads, c.pads);
        QStringList bars;
        for (const MenuBar& b : plan->popup(u"FILE"_s)->bars)
            bars << b.prompt;
        EXPECT_EQ(bars, c.fileBars);
        EXPECT_EQ(plan->popup(u"EDIT"_s)->bars.size(), 11u);
    }

    // A known command runs; an unknown one runs nothing and says so for 2 seconds.
    int quits = 0;
    registerMenuCommand(u" QUIT "_s, [&] { ++quits; });
    const auto& fileBars = menus.mainPlan()->popup(u"FILE"_s)->bars;
    menus.runBar(fileBars[0]);
    EXPECT_EQ(quits, 1);
    menus.runBar(fileBars[1]);
    EXPECT_EQ(quits, 1);
    ASSERT_FALSE(m_ui.transientTexts().isEmpty());
    EXPECT_EQ(m_ui.transientTexts().last(), u"Menu Action Not Yet Defined!"_s);
    registerMenuCommand(u"QUIT"_s, {});

    // A condition known and true hides the pad; registered after the build, it is asked again.
    bool hide = false;
    registerMenuCondition(u"no such condition"_s, [&] { return hide; });
    ASSERT_TRUE(menus.BuildSystemMenu());
    EXPECT_EQ(menus.mainPlan()->pads.size(), 3u);
    hide = true;
    ASSERT_TRUE(menus.BuildSystemMenu());
    EXPECT_EQ(menus.mainPlan()->pads.size(), 2u);
    registerMenuCondition(u"no such condition"_s, {});
}

TEST_F(ManagersTest, ConsoleMenusAndBadMenuRows)
{
    auto row = [](const char* id, const char* type, const char* popup, int order, const char* descript,
                  const char* group = "") {
        return tt::data::FieldValues{{u"MENUID"_s, Value(QString::fromLatin1(id))},
                                     {u"MENUTYPE"_s, Value(QString::fromLatin1(type))},
                                     {u"POPUP"_s, Value(QString::fromLatin1(popup))},
                                     {u"POPUPORDER"_s, Value(order)},
                                     {u"DESCRIPT"_s, Value(QString::fromLatin1(descript))},
                                     {u"ACTIVATE"_s, Value(u"PRACPOP"_s)},
                                     {u"GROUPID"_s, Value(QString::fromLatin1(group))}};
    };
    addMenu({row("PRAC", "2", "_MSYSMENU", 1, "\\<Practice"), row("PRAC", "3", "PRACPOP", 1, "\\<Chart"),
             row("PRAC", "3", "PRACPOP", 2, "\\<Books", "ACCT"), row("BAD", "3", "X", 1, "Oops"),
             row("MAIN", "2", "_MSYSMENU", 1, "No bar row")});
    start();
    base_menu_mgr& menus = *app->menus();
    menus.OpenMenu(u"PRAC"_s, 1);
    menus.OpenMenu(u"PRAC"_s, 2);
    EXPECT_EQ(menus.iaMenus.size(), 2u);
    menus.CloseMenu(u"PRAC"_s, 1);
    EXPECT_TRUE(menus.iaMenus[0].menuId.isEmpty());
    menus.OpenMenu(u"PRAC"_s, 3);
    EXPECT_EQ(menus.iaMenus[0].consoleId, 3) << "a freed row is reused";

    m_ui.expectMessageBox(tt::ui::kAnswerOk)
        .text(u"There is a problem with the BAD Menu Information!.\rPlease call Systems Support ASAP!"_s);
    menus.OpenMenu(u"BAD"_s, 4);
    EXPECT_EQ(menus.iaMenus.size(), 2u);
    m_ui.expectMessageBox(tt::ui::kAnswerOk)
        .text(u"There is a problem with the System Menu Information!.\rPlease call Systems Support ASAP!"_s);
    EXPECT_FALSE(menus.BuildSystemMenu());

    // Another menu program: no table rows, no toolbar step.
    QStringList ran;
    registerMenuProgram(u"OwnMenu"_s, [&](QObject*) { ran << u"own"_s; });
    app->icMenuProgram = u"ownmenu"_s;
    EXPECT_TRUE(menus.BuildSystemMenu());
    EXPECT_EQ(ran, QStringList{u"own"_s});
    registerMenuProgram(u"OwnMenu"_s, {});
}

} // namespace
