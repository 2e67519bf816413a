#pragma once

#include "shell/MenuPlanner.h"
#include "shell/base_app.h"
#include "shell/base_mgr.h"

#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace tt::shell {

class base_menu_mgr;

// What builds the menus on a main window (the windows' part): the main menu bar, a console's
// pad on it, and their removal. It runs a chosen bar through base_menu_mgr::runBar and asks
// base_menu_mgr::conditionHolds again each time a popup is about to show.
class MenuBarSink
{
public:
    virtual ~MenuBarSink() = default;
    virtual void buildMain(QObject* mainWindow, const MenuPlan& plan, base_menu_mgr& manager) = 0;
    virtual void addConsoleMenu(QObject* mainWindow, const QString& menuId, const MenuPlan& plan,
                                base_menu_mgr& manager) = 0;
    virtual void removeConsoleMenu(QObject* mainWindow, const QString& menuId) = 0;
    virtual void removeAll(QObject* mainWindow) = 0;
};

// The menu manager (oMenuMgr): the main menu bar from MastMenu for whoever is logged in, the
// fixed Edit popup, the main toolbar, and the consoles' one-pad menus. Conditions (SKIPFOR)
// and commands (COMMAND) are looked up among the registered actions, never evaluated; one
// that is unknown is logged once per build (a condition then counts as true).
class base_menu_mgr : public base_gui_mgr, public MenuManager
{
    Q_OBJECT
public:
    explicit base_menu_mgr(base_app& owner, QObject* parent = nullptr);

    QString icMainMenu;
    struct Registration
    {
        QString menuId; // empty: a freed row
        int consoleId = 0;
    };
    std::vector<Registration> iaMenus{Registration{}};

    bool Init() override;
    bool BuildSystemMenu() override;
    void OpenMenu(const QString& cMenuId, int nConsoleId) override;
    void CloseMenu(const QString& cMenuId, int nConsoleId) override;
    void CloseAllMenus();
    void RegisterMenu(const QString& cMenuId, int nConsoleId);

    // The rows of a menu id in the order the build reads them.
    std::vector<MenuRow> menuRows(const QString& menuId, bool byPopup);
    // A chosen bar's action.
    void runBar(const MenuBar& bar);
    bool conditionHolds(const QString& skipFor, const MenuRow& row);
    // The last plan of the main menu (tests read it).
    const std::optional<MenuPlan>& mainPlan() const { return m_mainPlan; }

    static void setSink(std::shared_ptr<MenuBarSink> sink);

private:
    void warnOnce(const QString& what, const MenuRow& row, const QString& text);

    base_app& m_owner;
    std::optional<MenuPlan> m_mainPlan;
    QSet<QString> m_warned;
};

} // namespace tt::shell
