// The managers' test product, started by hand: tt_shell_managers_demo <folder> [--init].
// --init installs the shell's tables with two users (ADM, a supervisor, password "ADMIN";
// ANN of group ACCT, password "APPLE"), a main menu, a main toolbar and a practice console.
// It shows the login window and then the user's menus until the application ends.

#include "libs/common/ui/base_form.h"
#include "libs/common/ui/base_toolbar.h"
#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"
#include "platform/ui/widgets/QtUserInterface.h"
#include "programs/common/FormsByName.h"
#include "programs/common/Globals.h"
#include "programs/common/SettingsStore.h"
#include "programs/common/SuiteSchema.h"
#include "shell/PasswordStore.h"
#include "shell/ShellActions.h"
#include "shell/ShellTables.h"
#include "shell/base_console.h"
#include "shell/base_console_mgr.h"
#include "shell/base_security_mgr.h"
#include "shell/base_system_mgr.h"
#include "shell/ui/ShellWindows.h"
#include "tests/shell/managers/managers_app.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

#include <cstdio>

namespace {

using tt::Value;

// The toolbar the TDD_TB menu row names by its class name. Its one action launches the app id
// PRACTICE, the same id that seed() writes to QLSApps.AppId and to the APPID of the Practice menu
// item, so the three must change together.
class MainToolBar : public tt::fw::base_toolbar, public tt::ToolBarObject
{
public:
    MainToolBar()
    {
        setObjectName(QStringLiteral("MainToolBar"));
        QAction* practice = addAction(QStringLiteral("Practice"));
        // The managers are looked up at each click rather than captured. Both casts give null when
        // the object is missing or of another class, and the click then does nothing.
        connect(practice, &QAction::triggered, this, [] {
            if (auto* app = dynamic_cast<tt::shell::base_app*>(tt::goApp()))
                if (auto* consoles = dynamic_cast<tt::shell::base_console_mgr*>(app->oConsoleMgr()))
                    consoles->LaunchApp(QStringLiteral("PRACTICE"));
        });
    }
    void Refresh() override {}
    // The position is saved as text, so docking at 2 stores the string "2".
    void AfterDock(int dockPosition) override
    {
        tt::SetUserSetting(QStringLiteral("MAIN_TOOLBAR_DOCK_POSITION"),
                           Value(QString::number(dockPosition)));
    }
};

// The window that main() registers under the name PRACTICE and opens through base_form::open.
class PracticeWindow : public tt::fw::base_form
{
public:
    PracticeWindow()
    {
        setWindowTitle(QStringLiteral("Practice"));
        resize(360, 120);
        // The label has the window as its Qt parent, which deletes it.
        new QLabel(QStringLiteral("The practice console's window."), this);
    }
};

// Installs the tables first, then opens them in a session of its own and fills them. False means
// that a step failed; the inserts after a failed one are skipped.
bool seed(const QString& dataFolder)
{
    if (!tt::shell::installShellTables(dataFolder) || !tt::ensureCommonDatabase())
        return false;
    auto session = tt::data::DataSession::create();
    if (!session)
        return false;
    auto db = tt::shell::openSecurityDatabase(**session, dataFolder);
    // When the database did not open, its error is handed on into each table's result. That keeps
    // *db from being read and lets the single check below cover the database as well as the four
    // tables.
    auto users = db ? (*session)->openTable(**db, QStringLiteral("Users")) : tl::unexpected(db.error());
    auto members = db ? (*session)->openTable(**db, QStringLiteral("Usr2Grp")) : tl::unexpected(db.error());
    auto apps = db ? (*session)->openTable(**db, QStringLiteral("QLSApps")) : tl::unexpected(db.error());
    auto menu =
        tt::data::openFreeTable(**session, tt::shell::mastMenuPath(dataFolder), tt::shell::mastMenuSchema());
    if (!users || !members || !apps || !menu)
        return false;
    // Both hashes are made before the first insert, so a failed hash leaves no user row behind.
    // The rows store the hash and not the password.
    const auto admin = tt::shell::hashPassword(QStringLiteral("ADMIN"));
    const auto apple = tt::shell::hashPassword(QStringLiteral("APPLE"));
    if (!admin || !apple)
        return false;
    // The first result needs has_value() because a bool cannot be initialised from the result's
    // explicit conversion; in the lines below the && does that conversion.
    bool ok = (*users)
                  ->insertRow({{QStringLiteral("UserId"), Value(QStringLiteral("ADM"))},
                               {QStringLiteral("UserName"), Value(QStringLiteral("Administrator"))},
                               {QStringLiteral("Supervisor"), Value(true)},
                               {QStringLiteral("Password"), Value(*admin)}})
                  .has_value();
    ok = ok && (*users)->insertRow({{QStringLiteral("UserId"), Value(QStringLiteral("ANN"))},
                                    {QStringLiteral("UserName"), Value(QStringLiteral("Ann Able"))},
                                    {QStringLiteral("Password"), Value(*apple)}});
    // ACCT is also the GROUPID of the Consoles menu row below, which ties ANN to that menu.
    ok = ok && (*members)->insertRow({{QStringLiteral("UserID"), Value(QStringLiteral("ANN"))},
                                      {QStringLiteral("GroupID"), Value(QStringLiteral("ACCT"))}});
    // File2Run must equal the name main() gives to registerConsoleProgram, since that name is the
    // link between this row and the code that makes the console.
    ok = ok && (*apps)->insertRow({{QStringLiteral("AppId"), Value(QStringLiteral("PRACTICE"))},
                                   {QStringLiteral("Available"), Value(true)},
                                   {QStringLiteral("File2Run"), Value(QStringLiteral("practice.app"))}});
    // Builds one menu row from the five common fields and appends the extra ones. It reads ok by
    // reference, so when a user, member or app insert has failed the first call returns false
    // without touching the menu table.
    auto row = [&](const char* id, const char* type, const char* popup, int order, const char* descript,
                   tt::data::FieldValues more = {}) {
        tt::data::FieldValues r{{QStringLiteral("MENUID"), Value(QString::fromLatin1(id))},
                                {QStringLiteral("MENUTYPE"), Value(QString::fromLatin1(type))},
                                {QStringLiteral("POPUP"), Value(QString::fromLatin1(popup))},
                                {QStringLiteral("POPUPORDER"), Value(order)},
                                {QStringLiteral("DESCRIPT"), Value(QString::fromLatin1(descript))}};
        r.insert(r.end(), more.begin(), more.end());
        return ok && (*menu)->insertRow(r).has_value();
    };
    const Value yes(true);
    // The && chain stops at the first row that fails. A bar row's ACTIVATE names the popup whose
    // items carry the same POPUP: the File row activates FILE, and Change User and Exit have the
    // POPUP FILE. The COMMAND texts must match the names main() registers with
    // registerMenuCommand. The PRAC rows form a menu of their own, which the practice console
    // selects by its icMenuId.
    ok =
        row("MAIN", "1", "_MSYSMENU", 1, "Main") &&
        row("MAIN", "2", "_MSYSMENU", 1, "\\<File",
            {{QStringLiteral("ACTIVATE"), Value(QStringLiteral("FILE"))}, {QStringLiteral("NOUSER"), yes}}) &&
        row("MAIN", "2", "_MSYSMENU", 2, "\\<Edit",
            {{QStringLiteral("ACTIVATE"), Value(QStringLiteral("EDIT"))}, {QStringLiteral("NOUSER"), yes}}) &&
        row("MAIN", "2", "_MSYSMENU", 3, "\\<Consoles",
            {{QStringLiteral("ACTIVATE"), Value(QStringLiteral("CONSOLES"))},
             {QStringLiteral("GROUPID"), Value(QStringLiteral("ACCT"))}}) &&
        row("MAIN", "3", "FILE", 1, "\\<Change User",
            {{QStringLiteral("INTERNAL"), yes},
             {QStringLiteral("COMMAND"), Value(QStringLiteral("CHANGE USER"))},
             {QStringLiteral("MESSAGE"), Value(QStringLiteral("Logs in another user"))}}) &&
        row("MAIN", "3", "FILE", 2, "E\\<xit",
            {{QStringLiteral("NOUSER"), yes},
             {QStringLiteral("INTERNAL"), yes},
             {QStringLiteral("COMMAND"), Value(QStringLiteral("EXIT"))}}) &&
        row("MAIN", "3", "CONSOLES", 1, "\\<Practice",
            {{QStringLiteral("APPID"), Value(QStringLiteral("PRACTICE"))}}) &&
        row("PRAC", "2", "_MSYSMENU", 1, "P\\<ractice",
            {{QStringLiteral("ACTIVATE"), Value(QStringLiteral("PRACPOP"))}}) &&
        row("PRAC", "3", "PRACPOP", 1, "\\<Close Practice",
            {{QStringLiteral("INTERNAL"), yes},
             {QStringLiteral("COMMAND"), Value(QStringLiteral("CLOSE PRACTICE"))}}) &&
        row("TDD_TB", "T", "", 1, "Main toolbar",
            {{QStringLiteral("APPID"), Value(QStringLiteral("MainToolBar"))}});
    return ok;
}

} // namespace

// Runs in a fixed order: folders, optional seeding, registrations, Init, login, event loop. It
// returns 2 when no folder is given, 1 when a step of the preparation fails and 0 after the event
// loop.
int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Managers Test"));
    // Declared before the scoped installer so that it is destroyed after it.
    tt::ui::QtUserInterface qtUi;
    const tt::ui::ScopedUserInterface installed(qtUi);
    tt::shell::installShellWindows();

    // mid(1) drops the program's name. The folder has to be the first argument, while --init may
    // stand anywhere after it.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        std::fputs("usage: tt_shell_managers_demo <folder> [--init]\n", stderr);
        return 2;
    }
    // The path is made absolute before the current folder changes, and ends in a slash: "demo"
    // started in /tmp becomes "/tmp/demo/".
    const QString folder = QDir(args[0]).absolutePath() + u'/';
    if (!QDir().mkpath(folder) || !QDir::setCurrent(folder))
        return 1;
    // seed() calls ensureCommonDatabase() without a path, so the folders have to be set before it
    // runs.
    tt::FolderGlobals g = tt::FolderGlobals::forProgramFolder(folder, QStringLiteral("TDD"));
    g.siteDatabase = g.gcDefaultDataPath + QStringLiteral("QLSCommon.db");
    tt::setFolders(g);
    if (args.contains(QStringLiteral("--init")) && !seed(g.gcDefaultDataPath)) {
        std::fputs("cannot install the tables\n", stderr);
        return 1;
    }

    tt::shell::managers_app app;
    // Keeps the practice console alive between the menu commands. It is declared after app, so it
    // is released before the application the console was built with.
    std::shared_ptr<tt::shell::base_console> practice;
    tt::shell::registerToolBarClass(QStringLiteral("MainToolBar"),
                                    [](QObject*) -> QObject* { return new MainToolBar; });
    // The first argument, when there is one, is passed to the window as a whole number; without
    // arguments the window gets no number.
    const tt::ScopedNamedWindow practiceWindow(
        QStringLiteral("PRACTICE"), [](QObject*, const std::vector<Value>& a) -> QObject* {
            return tt::fw::base_form::open<PracticeWindow>(
                a.empty() ? std::nullopt : std::optional<int>(int(a[0].number())));
        });
    // The menu id is set before Init(). The console is kept only when Init() succeeds; otherwise
    // the last shared pointer goes at the end of this function and the console with it.
    tt::shell::registerConsoleProgram(QStringLiteral("practice.app"), [&](const std::vector<Value>&) {
        auto console = std::make_shared<tt::shell::td_practice>(app);
        console->icMenuId = QStringLiteral("PRAC");
        if (console->Init())
            practice = console;
    });
    // The console's id is read for CloseConsole before the pointer is reset. Without a practice
    // console the command changes nothing.
    tt::shell::registerMenuCommand(QStringLiteral("CLOSE PRACTICE"), [&] {
        if (practice && app.oConsoleMgr())
            (void)app.oConsoleMgr()->CloseConsole(practice->inConsoleId);
        practice.reset();
    });
    // The practice console's pointer is dropped before the next user logs in, so it is not carried
    // over by this variable.
    tt::shell::registerMenuCommand(QStringLiteral("CHANGE USER"), [&] {
        practice.reset();
        (void)app.security()->GetNewUser(false);
    });
    tt::shell::registerMenuCommand(QStringLiteral("EXIT"), [&] { app.KillApp(); });

    // The registrations above are in place before the start, and the managers used below exist
    // only after Init() has succeeded.
    if (!app.Init({Value(g.gcDefaultDataPath), Value(QStringLiteral("1.0"))}))
        return 1;
    // From here on goApp() finds the application, which the toolbar's action depends on.
    tt::setApplicationObject(&app);
    (void)app.oSystemsMgr()->EnableSystemCheck({Value(true)});
    (void)app.security()->GetNewUser(false);
    // Blocks until the EXIT command's KillApp() ends the loop. The lambdas above capture locals of
    // main() by reference, and these are still alive during the loop.
    app.ReadEvents();
    return 0;
}
