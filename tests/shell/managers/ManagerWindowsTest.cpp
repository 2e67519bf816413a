// The managers' windows on a real main window: the menu bar built from MastMenu, the Edit
// popup, and the main toolbar's place across a restart.

#include "libs/common/ui/base_toolbar.h"
#include "platform/data/FreeTable.h"
#include "programs/common/FormsByName.h"
#include "programs/common/SettingsStore.h"
#include "shell/ShellActions.h"
#include "shell/base_console.h"
#include "shell/base_form_mgr.h"
#include "shell/base_menu_mgr.h"
#include "shell/base_security_mgr.h"
#include "shell/base_toolbar_mgr.h"
#include "shell/base_user.h"
#include "shell/ui/MainWindowLink.h"
#include "shell/ui/MenuBarBuilder.h"
#include "shell/ui/ToolBarDocking.h"
#include "tests/shell/managers/SecurityRows.h"
#include "tests/shell/managers/managers_app.h"
#include "tests/shell/ui/ShellAppFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/ResultAsserts.h"

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;
using tt::Value;
using namespace tt::shell;
using namespace tt::shell::test;

namespace {

// The product's main toolbar: it keeps where the user left it, as the suite's toolbars do.
class DockBar : public tt::fw::base_toolbar, public tt::ToolBarObject
{
public:
    DockBar()
    {
        setObjectName(u"DockBar"_s);
        addAction(u"Chart"_s);
    }
    void Refresh() override {}
    void AfterDock(int dockPosition) override
    {
        tt::SetUserSetting(u"MAIN_TOOLBAR_DOCK_POSITION"_s, Value(QString::number(dockPosition)));
    }
};

class ManagerWindowsTest : public ShellAppFixture
{
public:
    void SetUp() override
    {
        ShellAppFixture::SetUp();
        registerToolBarClass(u"DockBar"_s, [](QObject*) -> QObject* { return new DockBar; });
        SecurityRows rows(dataFolder());
        rows.addUser(u"ANN"_s, u"Ann"_s, u"a"_s);
        rows.addUser(u"ADM"_s, u"Admin"_s, u"b"_s);
        rows.addUser(u"OUT"_s, u"Out"_s, u"c"_s);
        rows.addMember(u"ANN"_s, u"ACCT"_s);
        rows.addMember(u"ADM"_s, u"0000"_s);
        const Value yes(true);
        addMenu(
            {menuRow("MAIN", "1", "_MSYSMENU", 1, "bar"),
             menuRow("MAIN", "2", "_MSYSMENU", 1, "\\<File",
                     {{"ACTIVATE", Value(u"FILE"_s)}, {"NOUSER", yes}, {"KEY", Value(u"ALT+F"_s)}}),
             menuRow("MAIN", "2", "_MSYSMENU", 2, "\\<Edit",
                     {{"ACTIVATE", Value(u"EDIT"_s)}, {"NOUSER", yes}}),
             menuRow(
                 "MAIN", "2", "_MSYSMENU", 3, "\\<Ledger",
                 {{"ACTIVATE", Value(u"LEDGER"_s)}, {"GROUPID", Value(u"ACCT"_s)}, {"KEY", Value(u"F9"_s)}}),
             menuRow("MAIN", "3", "FILE", 1, "\\<Open",
                     {{"MESSAGE", Value(u"Opens a file"_s)},
                      {"NOUSER", yes},
                      {"INTERNAL", yes},
                      {"COMMAND", Value(u"OPEN"_s)}}),
             menuRow("MAIN", "3", "FILE", 2, "\\-", {{"NOUSER", yes}}),
             menuRow("MAIN", "3", "FILE", 3, "\\<More", {{"ACTIVATE", Value(u"MORE"_s)}}),
             menuRow("MAIN", "3", "FILE", 4, "E\\<xit",
                     {{"NOUSER", yes},
                      {"INTERNAL", yes},
                      {"COMMAND", Value(u"QUIT"_s)},
                      {"SKIPFOR", Value(u"BUSY"_s)}}),
             menuRow("MAIN", "3", "MORE", 1, "\\<Deep & Wide", {{"APPID", Value(u"LEDGER"_s)}}),
             menuRow("MAIN", "3", "LEDGER", 1, "\\<Post",
                     {{"APPID", Value(u"LEDGER"_s)}, {"GROUPID", Value(u"ACCT"_s)}}),
             menuRow("TDD_TB", "T", "", 1, "toolbar", {{"APPID", Value(u"DockBar"_s)}})});
        registerMenuCondition(u"BUSY"_s, [this] { return busy; });
    }
    void TearDown() override
    {
        app.reset();
        registerToolBarClass(u"DockBar"_s, {});
        registerMenuCondition(u"BUSY"_s, {});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellAppFixture::TearDown();
    }
    void addMenu(const std::vector<tt::data::FieldValues>& rows) { addMenuRows(dataFolder(), rows); }
    void start()
    {
        app = std::make_unique<managers_app>();
        ASSERT_TRUE(app->Init({Value(dataFolder()), Value(u"2.5"_s)}));
        tt::setApplicationObject(app.get());
    }
    void loginAs(const QString& id)
    {
        app->security()->Logout();
        if (id.isEmpty())
            return;
        ASSERT_TRUE(
            app->security()
                ->users()
                ->Locate([&](const tt::data::RecordView& r) { return r.field(u"UserId").text() == id; })
                .value_or(false));
        app->security()->Login();
    }
    // The application ended and started again on the same folder, Ann logged in and the
    // menus built: the main toolbar.
    DockBar* restartWithToolbar()
    {
        app.reset();
        tt::data::closeDefaultDataSession();
        app = std::make_unique<managers_app>();
        if (!app->Init({Value(dataFolder()), Value(u"2.5"_s)}))
            return nullptr;
        tt::setApplicationObject(app.get());
        loginAs(u"ANN"_s);
        if (!app->menus()->BuildSystemMenu())
            return nullptr;
        return mainWindow()->findChild<DockBar*>();
    }
    QWidget* mainWindow() const { return qobject_cast<MainWindowLink*>(app->mainWindowObject())->window(); }
    QMenuBar* bar() const { return MenuBarBuilder::menuBarOf(app->mainWindowObject()); }

    static void dumpMenu(const QMenu* menu, int depth, QStringList& out)
    {
        for (QAction* a : menu->actions()) {
            const QString indent(depth * 2, u' ');
            if (a->isSeparator()) {
                out << indent + u"----"_s;
                continue;
            }
            out << indent + u"%1 | %2 | %3 | %4"_s.arg(a->text(), a->shortcut().toString(), a->statusTip(),
                                                       a->isEnabled() ? u"on"_s : u"off"_s);
            if (a->menu())
                dumpMenu(a->menu(), depth + 1, out);
        }
    }
    QStringList dump() const
    {
        QStringList out;
        if (!bar())
            return out;
        for (QAction* pad : bar()->actions()) {
            out << u"[%1]"_s.arg(pad->text());
            if (pad->menu())
                dumpMenu(pad->menu(), 1, out);
        }
        return out;
    }

    bool busy = false;
    std::unique_ptr<managers_app> app;
};

const QStringList kEdit{
    u"  &Undo | Ctrl+Z | Undoes the last command or action | on"_s,
    u"  Re&do | Ctrl+R | Repeats the last command or action | on"_s,
    u"  ----"_s,
    u"  Cu&t | Ctrl+X | Removes the selection and places it onto the Clipboard | on"_s,
    u"  &Copy | Ctrl+C | Copies the selection onto the Clipboard | on"_s,
    u"  &Paste | Ctrl+V | Pastes the contents of the Clipboard | on"_s,
    u"  Cle&ar |  | Removes the selection and does not place it onto the Clipboard | on"_s,
    u"  ----"_s,
    u"  &Find... | Ctrl+F | Searches for specified text | on"_s,
    u"  Find A&gain | Ctrl+G | Repeats the last search | on"_s,
    u"  R&eplace | Ctrl+L | Replaces specified text with different text | on"_s,
};

TEST_F(ManagerWindowsTest, TheMenuBarForEachUser)
{
    start();
    const QStringList file{u"[&File]"_s, u"  &Open |  | Opens a file | on"_s, u"  ----"_s};
    const QStringList exitBar{u"  E&xit |  |  | on"_s};
    const QStringList more{u"  &More |  |  | on"_s, u"    &Deep && Wide |  |  | on"_s};
    const QStringList ledger{u"[&Ledger]"_s, u"  &Post |  |  | on"_s};
    const QStringList edit = QStringList{u"[&Edit]"_s} + kEdit;
    struct Case
    {
        QString user;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {QString(), file + exitBar + edit},
        {u"ANN"_s, file + more + exitBar + edit + ledger},
        {u"ADM"_s, file + more + exitBar + edit + ledger},
        {u"OUT"_s, file + more + exitBar + edit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        loginAs(c.user);
        ASSERT_TRUE(app->menus()->BuildSystemMenu());
        EXPECT_EQ(dump(), c.expected);
        // The main toolbar only with a user.
        EXPECT_EQ(mainWindow()->findChild<DockBar*>() != nullptr, !c.user.isEmpty());
        // F9 opens the Ledger pad; the File pad's Alt+F is its title's own.
        const auto keys = mainWindow()->findChildren<QShortcut*>(u"padKey"_s);
        const bool ledgerShown = c.expected.contains(u"[&Ledger]"_s);
        ASSERT_EQ(keys.size(), ledgerShown ? 1 : 0);
        if (ledgerShown) {
            EXPECT_EQ(keys.front()->key(), QKeySequence(u"F9"_s));
        }
    }

    // A condition that turns true before the popup shows disables the bar then.
    QMenu* fileMenu = bar()->actions().front()->menu();
    QAction* exitAction = fileMenu->actions().last();
    EXPECT_TRUE(exitAction->isEnabled());
    busy = true;
    emit fileMenu->aboutToShow();
    EXPECT_FALSE(exitAction->isEnabled());

    // Highlighting a bar puts its text in the status line.
    emit fileMenu->hovered(fileMenu->actions().front());
    EXPECT_EQ(app->ioMainForm()->lblMessageText(), u"Opens a file"_s);
}

TEST_F(ManagerWindowsTest, AConsoleLaunchedFromTheMenuBarAndClosedAtAChangeOfUser)
{
    {
        SecurityRows rows(dataFolder());
        ASSERT_OK(rows.table(u"QLSApps"_s)
                      ->insertRow({{u"AppId"_s, Value(u"LEDGER"_s)},
                                   {u"Available"_s, Value(true)},
                                   {u"File2Run"_s, Value(u"Ledger.app"_s)}}));
    }
    const tt::ScopedNamedWindow ledgerWindow(
        u"PRACTICE"_s, [](QObject*, const std::vector<Value>& a) -> QObject* {
            return tt::fw::base_form::open<tt::fw::base_form>(int(a.at(0).number()));
        });
    std::shared_ptr<base_console> opened;
    int destroyed = 0;
    registerConsoleProgram(u"ledger.app"_s, [&](const std::vector<Value>&) {
        auto console = std::make_shared<td_practice>(*app);
        QObject::connect(console.get(), &QObject::destroyed, [&] { ++destroyed; });
        if (console->Init())
            opened = console;
    });
    start();
    loginAs(u"ANN"_s);
    ASSERT_TRUE(app->menus()->BuildSystemMenu());
    QMenu* ledger = bar()->actions().last()->menu();
    ASSERT_EQ(ledger->title(), u"&Ledger"_s);
    ledger->actions().front()->trigger();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->inConsoleId, 1);
    EXPECT_EQ(opened->inObjectCount, 1) << "its main window counted in";
    QPointer<QObject> window = app->forms()->GetReference(int(app->forms()->oForms.size()));
    ASSERT_TRUE(window);

    // A change of user closes the console (once) and its window; nobody logs in here.
    const std::weak_ptr<base_console> weak = opened;
    opened.reset();
    // The login window is left by Exit.
    QTimer::singleShot(0, [] {
        if (auto* w = qobject_cast<tt::fw::base_form*>(QApplication::activeModalWidget()))
            w->Release();
    });
    EXPECT_TRUE(app->security()->GetNewUser(false));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(window);
    EXPECT_TRUE(app->user()->UserId().isEmpty());
    registerConsoleProgram(u"ledger.app"_s, {});
}

TEST_F(ManagerWindowsTest, TheToolbarDraggedToTheBottomStaysThereAfterARestart)
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        GTEST_SKIP() << "a drag needs a real X server";
    start();
    loginAs(u"ANN"_s);
    tt::SetUserSetting(u"MAIN_TOOLBAR_DOCK_POSITION"_s, Value(u"0"_s));
    ASSERT_TRUE(app->menus()->BuildSystemMenu());
    QWidget* window = mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* toolbar = window->findChild<DockBar*>();
    ASSERT_NE(toolbar, nullptr);
    QMainWindow* host = toolBarHost(window);
    ASSERT_TRUE(tt::test::eventually([&] { return dockCodeOf(toolbar) == 0; }));
    // The handle at the toolbar's start, dragged down to the host's bottom edge, as the
    // window system delivers it: QTest's widget moves only move the pointer, without the
    // button held.
    QWindow* handleWindow = window->windowHandle();
    const QPoint from = toolbar->mapTo(window, QPoint(4, toolbar->height() / 2));
    const QPoint end = host->mapTo(window, QPoint(host->width() / 2, host->height() - 6));
    QTest::mousePress(handleWindow, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 20; ++i) {
        QTest::mouseMove(handleWindow, from + (end - from) * i / 20);
        QTest::qWait(10);
    }
    QTest::mouseRelease(handleWindow, Qt::LeftButton, {}, end);
    ASSERT_TRUE(tt::test::eventually([&] { return dockCodeOf(toolbar) == 3; }));
    ASSERT_TRUE(
        tt::test::eventually([&] { return tt::GetUserSetting(u"MAIN_TOOLBAR_DOCK_POSITION"_s) == u"3"_s; }));
    toolbar = restartWithToolbar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(dockCodeOf(toolbar), 3);
}

TEST_F(ManagerWindowsTest, AConsoleMenuSharedByTwoConsolesGoesWithTheLast)
{
    addMenu({{{u"MENUID"_s, Value(u"PRAC"_s)},
              {u"MENUTYPE"_s, Value(u"2"_s)},
              {u"POPUP"_s, Value(u"_MSYSMENU"_s)},
              {u"DESCRIPT"_s, Value(u"P\\<ractice"_s)},
              {u"ACTIVATE"_s, Value(u"PRACPOP"_s)}},
             {{u"MENUID"_s, Value(u"PRAC"_s)},
              {u"MENUTYPE"_s, Value(u"3"_s)},
              {u"POPUP"_s, Value(u"PRACPOP"_s)},
              {u"DESCRIPT"_s, Value(u"\\<Chart"_s)}}});
    start();
    ASSERT_TRUE(app->menus()->BuildSystemMenu());
    auto pads = [this] {
        QStringList titles;
        for (QAction* a : bar()->actions())
            titles << a->text();
        return titles;
    };
    const QStringList main = pads();
    app->menus()->OpenMenu(u"PRAC"_s, 1);
    app->menus()->OpenMenu(u"PRAC"_s, 2);
    EXPECT_EQ(pads(), main + QStringList{u"P&ractice"_s});
    app->menus()->CloseMenu(u"PRAC"_s, 1);
    EXPECT_EQ(pads(), main + QStringList{u"P&ractice"_s});
    app->menus()->CloseMenu(u"PRAC"_s, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pads(), main);
}

TEST_F(ManagerWindowsTest, EditPasteActsOnTheFocusedBox)
{
    start();
    ASSERT_TRUE(app->menus()->BuildSystemMenu());
    auto* box = new QLineEdit(mainWindow());
    box->show();
    mainWindow()->activateWindow();
    box->setFocus();
    QApplication::clipboard()->setText(u"pasted"_s);
    QMenu* editMenu = bar()->actions()[1]->menu();
    QAction* paste = editMenu->findChild<QAction*>(u"PASTE"_s);
    ASSERT_NE(paste, nullptr);
    ASSERT_TRUE(tt::test::eventually([&] { return QApplication::focusWidget() == box; }));
    paste->trigger();
    EXPECT_EQ(box->text(), u"pasted"_s);
}

TEST_F(ManagerWindowsTest, TheMainToolbarKeepsItsPlaceOverARestart)
{
    struct Case
    {
        const char* setting;
        int code;
    };
    for (const Case& c : {Case{"-1", -1}, Case{"0", 0}, Case{"1", 1}, Case{"2", 2}, Case{"3", 3}, Case{"", 1},
                          Case{"7", 1}}) {
        SCOPED_TRACE(c.setting);
        start();
        loginAs(u"ANN"_s);
        tt::SetUserSetting(u"MAIN_TOOLBAR_DOCK_POSITION"_s, Value(QString::fromLatin1(c.setting)));
        ASSERT_TRUE(app->menus()->BuildSystemMenu());
        auto* toolbar = mainWindow()->findChild<DockBar*>();
        ASSERT_NE(toolbar, nullptr);
        EXPECT_EQ(dockCodeOf(toolbar), c.code);
        if (c.code == -1) {
            auto* dock = qobject_cast<QDockWidget*>(toolbar->parentWidget());
            ASSERT_NE(dock, nullptr);
            EXPECT_TRUE(dock->isFloating());
        }
        app.reset();
        tt::data::closeDefaultDataSession();
    }

    // Moved to the bottom by the user: stored by the toolbar, found there after a restart.
    start();
    loginAs(u"ANN"_s);
    tt::SetUserSetting(u"MAIN_TOOLBAR_DOCK_POSITION"_s, Value(u"1"_s));
    ASSERT_TRUE(app->menus()->BuildSystemMenu());
    auto* toolbar = mainWindow()->findChild<DockBar*>();
    ASSERT_NE(toolbar, nullptr);
    toolBarHost(mainWindow())->addToolBar(Qt::BottomToolBarArea, toolbar);
    ASSERT_TRUE(
        tt::test::eventually([&] { return tt::GetUserSetting(u"MAIN_TOOLBAR_DOCK_POSITION"_s) == u"3"_s; }));
    toolbar = restartWithToolbar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(dockCodeOf(toolbar), 3);

    // Floated, then docked by the user at the right: the toolbar moves into the right area.
    tt::SetUserSetting(u"MAIN_TOOLBAR_DOCK_POSITION"_s, Value(u"-1"_s));
    toolbar = restartWithToolbar();
    ASSERT_NE(toolbar, nullptr);
    auto* dock = qobject_cast<QDockWidget*>(toolbar->parentWidget());
    ASSERT_NE(dock, nullptr);
    ASSERT_TRUE(
        tt::test::eventually([&] { return tt::GetUserSetting(u"MAIN_TOOLBAR_DOCK_POSITION"_s) == u"-1"_s; }));
    toolBarHost(mainWindow())->addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->setFloating(false);
    ASSERT_TRUE(tt::test::eventually([&] { return dockCodeOf(toolbar) == 2; }));
    ASSERT_TRUE(
        tt::test::eventually([&] { return tt::GetUserSetting(u"MAIN_TOOLBAR_DOCK_POSITION"_s) == u"2"_s; }));
}

} // namespace
