/*
 * Builds the main menu bar and the consoles' menus from MastMenu and carries out the bars chosen.
 * menuRows reads the rows, MenuPlanner turns them into a plan, and g_sink puts the plan on the
 * main window, with this manager passed along for runBar and conditionHolds. iaMenus holds one row
 * for each use of a menu by a console, so a console menu is added at its first use and removed
 * after its last. Without a sink the plans and registrations are still made, but nothing is shown.
 */
#include "shell/base_menu_mgr.h"

#include "platform/core/Text.h"
#include "platform/data/Cursor.h"
#include "platform/data/Database.h"
#include "platform/data/WorkArea.h"
#include "platform/ui/UserInterface.h"
#include "shell/ShellActions.h"
#include "shell/ShellTables.h"
#include "shell/base_console_mgr.h"
#include "shell/base_security_mgr.h"
#include "shell/base_user.h"

#include <QLoggingCategory>

namespace tt::shell {

namespace {

Q_LOGGING_CATEGORY(lcMenu, "tt.shell.menu")

using namespace std::chrono_literals;

// Shared by all menu managers of the process; null means no menus are drawn.
std::shared_ptr<MenuBarSink> g_sink;

} // namespace

base_menu_mgr::base_menu_mgr(base_app& owner, QObject* parent) : base_gui_mgr(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("oMenuMgr"));
}

void base_menu_mgr::setSink(std::shared_ptr<MenuBarSink> sink)
{
    g_sink = std::move(sink);
}

// Fails when the menu table cannot be opened or its order cannot be set. menuRows does not depend
// on that order, as its query sorts for itself.
bool base_menu_mgr::Init()
{
    data::WorkArea* menu = openMastMenu(m_owner.icDefaultDataDir());
    return menu && menu->SetOrder(QStringLiteral("MM01"));
}

// A missing table, a missing database and a failed query all give an empty list, so the caller
// cannot tell them from a menu without rows.
std::vector<MenuRow> base_menu_mgr::menuRows(const QString& menuId, bool byPopup)
{
    std::vector<MenuRow> rows;
    data::WorkArea* menu = openMastMenu(m_owner.icDefaultDataDir());
    if (!menu || !menu->database())
        return rows;
    // One query for the whole menu, not a read per row.
    static const char* const kFields[] = {"MENUID",   "MENUTYPE", "POPUP",   "POPUPORDER", "DESCRIPT",
                                          "ACTIVATE", "KEY",      "SKIPFOR", "MESSAGE",    "GROUPID",
                                          "NOUSER",   "INTERNAL", "COMMAND", "APPID"};
    // The order of these columns is the order of the r[0] to r[13] reads below; a field added or
    // moved must change in both places.
    QStringList columns;
    for (const char* f : kFields)
        columns << u'"' + QString::fromLatin1(f) + u'"';
    // Quotes inside the database name are doubled so that it stays one identifier: a"b becomes
    // "a""b".
    const QString table = u'"' + QString(menu->database()->name()).replace(u'"', QStringLiteral("\"\"")) +
                          QStringLiteral("\".\"MastMenu\"");
    // The main menu needs the bars of one popup together, whatever the case of its name; a console
    // menu is read by POPUPORDER alone within each type. The rowid added below settles ties, so
    // equal rows keep a fixed order.
    const QString order = byPopup ? QStringLiteral("\"MENUTYPE\", UPPER(\"POPUP\"), \"POPUPORDER\"")
                                  : QStringLiteral("\"MENUTYPE\", \"POPUPORDER\"");
    (void)runStep(QStringLiteral("BuildSystemMenu"), [&]() -> Status {
        auto found =
            data::SelectValues(menu->session(),
                               QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") +
                                   table + QStringLiteral(" WHERE UPPER(TRIM(\"MENUID\")) = ? ORDER BY ") +
                                   order + QStringLiteral(", rowid"),
                               {Value(menuId.trimmed().toUpper())}, menu->schema().fields);
        if (!found)
            return tl::unexpected(found.error());
        rows.reserve(found->size());
        for (const std::vector<Value>& r : *found) {
            MenuRow row;
            row.MENUID = trimBlanks(r[0].text());
            row.MENUTYPE = trimBlanks(r[1].text());
            row.POPUP = trimBlanks(r[2].text());
            row.POPUPORDER = r[3].number();
            row.DESCRIPT = trimBlanks(r[4].text());
            row.ACTIVATE = trimBlanks(r[5].text());
            row.KEY = trimBlanks(r[6].text());
            row.SKIPFOR = trimBlanks(r[7].text());
            row.MESSAGE = trimBlanks(r[8].text());
            row.GROUPID = trimBlanks(r[9].text());
            row.NOUSER = r[10].logical();
            row.INTERNAL = r[11].logical();
            row.COMMAND = trimBlanks(r[12].text());
            row.APPID = trimBlanks(r[13].text());
            rows.push_back(std::move(row));
        }
        return {};
    });
    return rows;
}

// The key is made of the kind of problem and the row, not the text, so a condition asked again at
// each popup logs once until BuildSystemMenu clears m_warned.
void base_menu_mgr::warnOnce(const QString& what, const MenuRow& row, const QString& text)
{
    const QString key = what + u'|' + row.MENUID + u'|' + row.POPUP + u'|' + QString::number(row.POPUPORDER);
    if (m_warned.contains(key))
        return;
    m_warned.insert(key);
    qCWarning(lcMenu).noquote() << QStringLiteral("unknown %1 in menu row %2 / %3 / %4: %5")
                                       .arg(what, row.MENUID, row.POPUP, QString::number(row.POPUPORDER),
                                            text);
}

// Looks the condition up and runs it at each call, so the answer follows the current state. An
// empty text is false without a look-up.
bool base_menu_mgr::conditionHolds(const QString& skipFor, const MenuRow& row)
{
    if (skipFor.trimmed().isEmpty())
        return false;
    if (const MenuCondition* condition = menuCondition(skipFor))
        return (*condition)();
    warnOnce(QStringLiteral("condition"), row, skipFor);
    return true;
}

// Launch goes to the console manager and does nothing when there is none; a command is looked up
// by name. Kinds without a case here are ignored.
void base_menu_mgr::runBar(const MenuBar& bar)
{
    switch (bar.kind) {
    case MenuBar::Launch:
        if (auto* consoles = dynamic_cast<base_console_mgr*>(m_owner.oConsoleMgr()))
            consoles->LaunchApp(bar.target);
        return;
    case MenuBar::Command:
        if (const MenuCommand* command = menuCommand(bar.target)) {
            (*command)();
            return;
        }
        // An unknown command is logged and then falls through, so the user sees the same message
        // as for a bar without an action.
        warnOnce(QStringLiteral("command"), bar.row, bar.target);
        [[fallthrough]];
    case MenuBar::NotDefined:
        ui::current().waitWindow(QStringLiteral("Menu Action Not Yet Defined!"),
                                 ui::WaitOptions::forUpTo(2s));
        return;
    default:
        return;
    }
}

void base_menu_mgr::CloseAllMenus()
{
    if (g_sink)
        g_sink->removeAll(m_owner.mainWindowObject());
}

// Takes the old menus down first, then plans, draws, sets the main toolbar and runs the additional
// program, in that order. False comes back only when no plan could be made, and by then the old
// menus are already gone.
bool base_menu_mgr::BuildSystemMenu()
{
    CloseAllMenus();
    m_warned.clear();
    // With any name but DEFAULT a registered program builds the menu by itself: the planning,
    // toolbar and additional program below are skipped. An unregistered name is only logged and
    // still gives true.
    if (m_owner.icMenuProgram.compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) != 0) {
        if (const MenuProgram* program = menuProgram(m_owner.icMenuProgram))
            (*program)(m_owner.mainWindowObject());
        else
            qCWarning(lcMenu) << "no menu program" << m_owner.icMenuProgram;
        return true;
    }
    auto* security = dynamic_cast<base_security_mgr*>(m_owner.oSecurityMgr());
    const base_user* user = m_owner.user();
    const bool loggedIn = user && !user->UserId().isEmpty();
    m_mainPlan = MenuPlanner::planMain(
        menuRows(m_owner.icMenuId, true), loggedIn,
        [&](const QString& group) { return security && security->MemberOf(group); },
        [&](const QString& skipFor, const MenuRow& row) { return conditionHolds(skipFor, row); });
    if (!m_mainPlan) {
        (void)ui::current().messageBox(
            QStringLiteral("There is a problem with the System Menu Information!.\r"
                           "Please call Systems Support ASAP!"),
            ui::kButtonsOk);
        return false;
    }
    icMainMenu = m_mainPlan->barName;
    if (g_sink)
        g_sink->buildMain(m_owner.mainWindowObject(), *m_mainPlan, *this);
    // The main toolbar is kept under inMainId. With nobody logged in, or no toolbar id set, the
    // toolbars under that id are closed instead.
    if (ToolBarManager* toolbars = m_owner.oToolBarMgr()) {
        if (!m_owner.icToolBarId.isEmpty() && loggedIn)
            (void)toolbars->LoadToolBar(m_owner.icToolBarId, m_owner.inMainId);
        else
            toolbars->CloseToolBars(m_owner.inMainId);
    }
    // Runs after the sink has built the bar, so the program finds the finished main menu. A
    // missing program does not fail the build.
    if (!m_owner.icAdditionalMenuProc.isEmpty()) {
        if (const MenuProgram* program = menuProgram(m_owner.icAdditionalMenuProc))
            (*program)(m_owner.mainWindowObject());
        else
            qCWarning(lcMenu) << "no menu program" << m_owner.icAdditionalMenuProc;
    }
    return true;
}

// If consoles 3 and 4 open the same menu, the first call plans and adds it and the second only
// registers. Closing it for 3 then leaves the menu in place, and closing it for 4 removes it.
void base_menu_mgr::OpenMenu(const QString& cMenuId, int nConsoleId)
{
    if (cMenuId.trimmed().isEmpty())
        return;
    const bool open = std::any_of(iaMenus.begin(), iaMenus.end(), [&](const Registration& r) {
        return !r.menuId.isEmpty() && r.menuId == cMenuId;
    });
    if (!open) {
        auto* security = dynamic_cast<base_security_mgr*>(m_owner.oSecurityMgr());
        const std::optional<MenuPlan> plan =
            MenuPlanner::planConsole(cMenuId, menuRows(cMenuId, false), [&](const QString& group) {
                return security && security->MemberOf(group);
            });
        if (!plan) {
            (void)ui::current().messageBox(
                QStringLiteral("There is a problem with the ") + cMenuId +
                    QStringLiteral(" Menu Information!.\rPlease call Systems Support ASAP!"),
                ui::kButtonsOk);
            // Leaves before RegisterMenu, so the menu does not count as open and the next call
            // tries again.
            return;
        }
        if (g_sink)
            g_sink->addConsoleMenu(m_owner.mainWindowObject(), cMenuId, *plan, *this);
    }
    RegisterMenu(cMenuId, nConsoleId);
}

// Fills the first freed row before adding a new one, so the list grows only when all its rows are
// in use.
void base_menu_mgr::RegisterMenu(const QString& cMenuId, int nConsoleId)
{
    for (Registration& r : iaMenus) {
        if (r.menuId.isEmpty()) {
            r = Registration{cMenuId, nConsoleId};
            return;
        }
    }
    iaMenus.push_back(Registration{cMenuId, nConsoleId});
}

void base_menu_mgr::CloseMenu(const QString& cMenuId, int nConsoleId)
{
    if (cMenuId.trimmed().isEmpty())
        return;
    bool any = false;
    // No stop at the first match: a console that opened the menu twice loses both rows in one
    // call.
    for (Registration& r : iaMenus) {
        if (!r.menuId.isEmpty() && r.menuId == cMenuId && r.consoleId == nConsoleId) {
            r = Registration{};
            any = true;
        }
    }
    // A menu and console pair that was not registered must not reach the removal below.
    if (!any)
        return;
    // Freed rows cannot match, since cMenuId is known not to be empty here.
    const bool still = std::any_of(iaMenus.begin(), iaMenus.end(),
                                   [&](const Registration& r) { return r.menuId == cMenuId; });
    if (!still && g_sink)
        g_sink->removeConsoleMenu(m_owner.mainWindowObject(), cMenuId);
}

} // namespace tt::shell
