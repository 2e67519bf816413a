// The shell's managers on real tables in a main window (offscreen):
// - BuildSystemMenu from a 500-row MastMenu (one read of the table, then the QMenuBar) against
//   building the same QMenuBar from the plan already in memory;
// - Granted for 10,000 items of a user holding 2,000 rights against a plain QSet of the same
//   keys;
// - LoadRights over 20,000 Rights rows;
// - one password check at the 600,000 iterations new hashes get.

#include "bench/BenchMain.h"

#include "platform/data/DataSession.h"
#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"
#include "programs/common/Globals.h"
#include "programs/common/SuiteSchema.h"
#include "shell/PasswordStore.h"
#include "shell/RightsCalculator.h"
#include "shell/ShellTables.h"
#include "shell/base_app.h"
#include "shell/base_console_mgr.h"
#include "shell/base_form_mgr.h"
#include "shell/base_menu_mgr.h"
#include "shell/base_security_mgr.h"
#include "shell/base_toolbar_mgr.h"
#include "shell/ui/MenuBarBuilder.h"
#include "shell/ui/ShellWindows.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace {

using tt::Value;
using namespace tt::shell;

// Counts every seeded row: 1 row of type 1, 20 pads and 500 - 1 - 20 = 479 bars.
constexpr int kMenuRows = 500;
// The first 2,000 items by number are the held ones. seed(), BM_Granted and BM_LoadRights all rely
// on that boundary, so the rows, the comparison set and the checks move together when it changes.
constexpr int kHeldRights = 2000;
constexpr int kRightsRows = 20000;
// The expected count of 6,000 in BM_Granted is worked out from this value and kHeldRights, so
// changing either means changing that number too.
constexpr int kAsked = 10000;

// The smallest application the benchmarks can run on: it picks the main form and menu by name and
// fills the manager slots with the shell's base managers.
class BenchApp : public base_app
{
public:
    BenchApp()
    {
        setIdentity(QStringLiteral("TDD"), QStringLiteral("Bench"));
        icMain = QStringLiteral("std_main_form");
        // Must equal the MENUID that seed() writes in each menu row.
        icMenuId = QStringLiteral("MAIN");
        // Each slot that calls Init hands back null when it fails, so a half-built manager never
        // reaches the application. The console manager is returned without such a step.
        formsManagerSlot = [](base_app& o) -> std::unique_ptr<tt::FormsManager> {
            auto m = std::make_unique<base_form_mgr>(o);
            return m->Init() ? std::move(m) : nullptr;
        };
        menuManagerSlot = [](base_app& o) -> std::unique_ptr<MenuManager> {
            auto m = std::make_unique<base_menu_mgr>(o);
            return m->Init() ? std::move(m) : nullptr;
        };
        toolBarManagerSlot = [](base_app& o) -> std::unique_ptr<tt::ToolBarManager> {
            auto m = std::make_unique<base_toolbar_mgr>(o);
            return m->Init() ? std::move(m) : nullptr;
        };
        securityManagerSlot = [](base_app& o) -> std::unique_ptr<tt::SecurityManager> {
            auto m = std::make_unique<base_security_mgr>(o);
            return m->Init() ? std::move(m) : nullptr;
        };
        consoleManagerSlot = [](base_app& o) -> std::unique_ptr<tt::ConsoleManager> {
            return std::make_unique<base_console_mgr>(o);
        };
    }
    // The cast gives null while no manager of this type is in place, so both accessors are for use
    // after the application's Init has succeeded.
    base_menu_mgr* menus() const { return dynamic_cast<base_menu_mgr*>(oMenuMgr()); }
    base_security_mgr* security() const { return dynamic_cast<base_security_mgr*>(oSecurityMgr()); }
};

// Pads the number to five digits, so 42 gives WINDOW00042.FIELD. Five digits are enough for the
// highest row, 19999, and keep all names the same length.
QString itemName(int i)
{
    return QStringLiteral("WINDOW%1.FIELD").arg(i, 5, 10, QLatin1Char('0'));
}

// Installs the tables in the data folder and fills them with the menu, one user, her group
// membership and the rights. It must run before the application starts on that folder. Returns
// false at the first step that fails.
bool seed(const QString& dataFolder)
{
    if (!installShellTables(dataFolder))
        return false;
    auto session = tt::data::DataSession::create();
    if (!session)
        return false;
    auto menu = tt::data::openFreeTable(**session, mastMenuPath(dataFolder), mastMenuSchema());
    auto db = openSecurityDatabase(**session, dataFolder);
    if (!menu || !db)
        return false;
    auto users = (*session)->openTable(**db, QStringLiteral("Users"));
    auto members = (*session)->openTable(**db, QStringLiteral("Usr2Grp"));
    auto rights = (*session)->openTable(**db, QStringLiteral("Rights"));
    // The transaction begins only once the three tables are open, so the early returns above leave
    // none pending. It spans the more than 20,000 inserts below.
    if (!users || !members || !rights || !(*session)->beginTransaction())
        return false;
    bool ok = (*menu)
                  ->insertRow({{QStringLiteral("MENUID"), Value(QStringLiteral("MAIN"))},
                               {QStringLiteral("MENUTYPE"), Value(QStringLiteral("1"))},
                               {QStringLiteral("POPUP"), Value(QStringLiteral("_MSYSMENU"))}})
                  .has_value();
    const int pads = 20;
    // Each pad names in ACTIVATE the popup its bars belong to: pad 3 activates POP3. Once ok is
    // false, this loop and the later steps insert nothing more.
    for (int p = 0; p < pads && ok; ++p)
        ok = (*menu)
                 ->insertRow({{QStringLiteral("MENUID"), Value(QStringLiteral("MAIN"))},
                              {QStringLiteral("MENUTYPE"), Value(QStringLiteral("2"))},
                              {QStringLiteral("POPUP"), Value(QStringLiteral("_MSYSMENU"))},
                              {QStringLiteral("POPUPORDER"), Value(p)},
                              {QStringLiteral("DESCRIPT"), Value(QStringLiteral("\\<Pad %1").arg(p))},
                              {QStringLiteral("ACTIVATE"), Value(QStringLiteral("POP%1").arg(p))},
                              {QStringLiteral("NOUSER"), Value(true)}})
                 .has_value();
    // Deals the 479 bars out to the pads in turn: bar 45 goes to POP5, as 45 % 20 = 5. Pads 0 to
    // 18 get 24 bars each and pad 19 gets 23. POPUPORDER keeps rising, so no two bars of a popup
    // share a place.
    for (int b = 0; b < kMenuRows - 1 - pads && ok; ++b)
        ok = (*menu)
                 ->insertRow({{QStringLiteral("MENUID"), Value(QStringLiteral("MAIN"))},
                              {QStringLiteral("MENUTYPE"), Value(QStringLiteral("3"))},
                              {QStringLiteral("POPUP"), Value(QStringLiteral("POP%1").arg(b % pads))},
                              {QStringLiteral("POPUPORDER"), Value(b)},
                              {QStringLiteral("DESCRIPT"), Value(QStringLiteral("Bar \\<%1").arg(b))},
                              {QStringLiteral("MESSAGE"), Value(QStringLiteral("Runs bar %1").arg(b))},
                              {QStringLiteral("NOUSER"), Value(true)}})
                 .has_value();
    // An explicit 1,000 iterations keeps the hashing done during setup short; BM_PasswordCheck
    // makes its own hash for the full cost.
    auto hash = hashPassword(QStringLiteral("APPLE"), 1000);
    ok = ok && hash &&
         (*users)->insertRow({{QStringLiteral("UserId"), Value(QStringLiteral("ANN"))},
                              {QStringLiteral("UserName"), Value(QStringLiteral("Ann"))},
                              {QStringLiteral("Password"), Value(*hash)}});
    // This row ties the user to the rights below: ANN is in CLRK, and the rights are granted to
    // CLRK, not to her.
    ok = ok && (*members)->insertRow({{QStringLiteral("UserID"), Value(QStringLiteral("ANN"))},
                                      {QStringLiteral("GroupID"), Value(QStringLiteral("CLRK"))}});
    // The user's group holds READ on 2,000 items; the other rows belong to other groups.
    for (int i = 0; i < kRightsRows && ok; ++i)
        ok = (*rights)
                 ->insertRow(
                     {{QStringLiteral("ItemID"), Value(itemName(i))},
                      {QStringLiteral("GroupID"),
                       Value(i < kHeldRights ? QStringLiteral("CLRK") : QStringLiteral("G%1").arg(i % 97))},
                      {QStringLiteral("READ"), Value(true)}})
                 .has_value();
    // After a failed insert the transaction is not ended here, and the false result makes main
    // stop before any benchmark runs.
    return ok && (*session)->endTransaction();
}

// Points at the application on main's stack and does not own it. It is null until main has
// initialised the application, and the benchmarks use it without a check.
BenchApp* g_app = nullptr;

using Clock = std::chrono::steady_clock;

// Times one whole batch of work, so the cost of the call through std::function counts once per
// batch and not once per item.
double secondsOf(const std::function<void()>& work)
{
    const auto t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The main menu from the table against the same bar from the plan in memory.
void BM_BuildSystemMenu(benchmark::State& state)
{
    double table = 0, memory = 0;
    MenuBarBuilder builder;
    for (auto _ : state) {
        table += secondsOf([&] {
            if (!g_app->menus()->BuildSystemMenu())
                state.SkipWithError("the menu was not built");
        });
        // Taken after BuildSystemMenu, so it is the plan that call left behind, and copied outside
        // both timed parts.
        const MenuPlan plan = *g_app->menus()->mainPlan();
        memory += secondsOf([&] {
            // Clearing the window's existing bar is part of the time measured for the in-memory
            // side.
            builder.removeAll(g_app->mainWindowObject());
            builder.buildMain(g_app->mainWindowObject(), plan, *g_app->menus());
        });
        // No event loop runs between iterations, so objects released with deleteLater would pile
        // up in the window. They are deleted here, outside both timed parts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The bar looked at is the one built last, from the plan in memory. Its 20 actions are the
    // pads that seed() wrote.
    const QMenuBar* bar = MenuBarBuilder::menuBarOf(g_app->mainWindowObject());
    if (!bar || bar->actions().size() != 20)
        state.SkipWithError("the menu bar does not hold its 20 pads");
    const double n = double(state.iterations());
    // Averages per iteration, in milliseconds. The benchmark's own time covers both sides and the
    // clean-up, so these counters are what tells them apart.
    state.counters["table_ms"] = table / n * 1000;
    state.counters["memory_ms"] = memory / n * 1000;
    tt::bench::reportRatio("build_system_menu_500/from_memory", memory > 0 ? table / memory : 0);
}

// 10,000 Granted calls against the same lookups in a plain QSet.
void BM_Granted(benchmark::State& state)
{
    QSet<QString> held;
    // The separator character keeps item and right apart in the joined key. The lookups below must
    // build the key in exactly the same way.
    for (int i = 0; i < kHeldRights; ++i)
        held.insert(RightsCalculator::itemKey(itemName(i)) + u'\x1f' + QStringLiteral("READ"));
    QStringList asked;
    // Cycles through items 0 to 3999, of which the first 2,000 are held, so both granted and
    // refused answers are timed.
    for (int i = 0; i < kAsked; ++i)
        asked << itemName(i % (2 * kHeldRights));
    double granted = 0, plain = 0;
    int yes = 0, setYes = 0;
    for (auto _ : state) {
        // Reset in each iteration, so the check after the loop sees the counts of the last one
        // alone.
        yes = setYes = 0;
        granted += secondsOf([&] {
            for (const QString& item : asked)
                yes += g_app->security()->Granted(item, QStringLiteral("READ"));
        });
        plain += secondsOf([&] {
            for (const QString& item : asked)
                setYes += held.contains(RightsCalculator::itemKey(item) + u'\x1f' + QStringLiteral("READ"));
        });
    }
    // The 10,000 questions are two full cycles of 4,000, with 2,000 yes answers each, and then
    // items 0 to 1999 once more, all held: 2,000 + 2,000 + 2,000 = 6,000.
    if (yes != 6000 || setYes != yes)
        state.SkipWithError("Granted answered wrong");
    const double n = double(state.iterations());
    state.counters["granted_us"] = granted / n * 1e6;
    state.counters["qset_us"] = plain / n * 1e6;
    tt::bench::reportRatio("granted_10k/qset", plain > 0 ? granted / plain : 0);
}

void BM_LoadRights(benchmark::State& state)
{
    for (auto _ : state)
        g_app->security()->LoadRights();
    // Tests both sides of the boundary: item 0 belongs to CLRK, while item 2000 is the first row
    // of another group, G60, as 2000 % 97 = 60.
    if (!g_app->security()->Granted(itemName(0), QStringLiteral("READ")) ||
        g_app->security()->Granted(itemName(kHeldRights), QStringLiteral("READ")))
        state.SkipWithError("LoadRights built the wrong rights");
}

void BM_PasswordCheck(benchmark::State& state)
{
    // Set before the hash is made, since hashPassword is called here without a count of its own,
    // unlike in seed().
    setPasswordIterations(0);
    const auto stored = hashPassword(QStringLiteral("APPLE"));
    for (auto _ : state) {
        // The hash was made from APPLE and is checked with apple, so a match also shows that
        // letter case does not matter. Only the check is repeated, as the hash is made once before
        // the loop.
        if (!stored || checkPassword(*stored, QStringLiteral("apple")) != PasswordMatch::Yes)
            state.SkipWithError("the password did not match");
    }
}

} // namespace

BENCHMARK(BM_BuildSystemMenu)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Granted)->Unit(benchmark::kMillisecond)->Iterations(20);
// With no fixed iteration count, the library chooses how often to repeat the load.
BENCHMARK(BM_LoadRights)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    installShellWindows();
    // Declared before the application, so it is destroyed after it, and the folder is removed only
    // once the application is gone.
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    QDir::setCurrent(folder);
    tt::FolderGlobals g = tt::FolderGlobals::forProgramFolder(folder, QStringLiteral("TDD"));
    // Joined without a separator, so this relies on the data path ending in a slash.
    g.siteDatabase = g.gcDefaultDataPath + QStringLiteral("QLSCommon.db");
    tt::setFolders(g);
    // ensureCommonDatabase takes no path, so the folders must be set before it is called.
    if (!seed(g.gcDefaultDataPath) || !tt::ensureCommonDatabase()) {
        std::fputs("cannot seed the tables\n", stderr);
        return 1;
    }
    BenchApp app;
    if (!app.Init({Value(g.gcDefaultDataPath), Value(QStringLiteral("1.0"))}))
        return 1;
    tt::setApplicationObject(&app);
    g_app = &app;
    // Login is given no user, so the users table is first put on its first record; an empty table
    // ends the run here.
    if (!app.security()->users()->GoTop())
        return 1;
    // Must come before the benchmarks, because Granted is asked about the user who is logged in.
    app.security()->Login();
    return tt::bench::runBenchmarks(argc, argv);
}
