#pragma once

#include "shell/base_menu_mgr.h"

class QMenuBar;
class QWidget;

namespace tt::shell {

// "\<" before the access key becomes Qt's "&"; a plain "&" stays a character.
QString menuText(const QString& prompt);

// Builds the menus of base_menu_mgr on the product's main window: a QMenuBar at its top,
// the pads as menus, the bars as actions (their MESSAGE in the window's status line while
// highlighted), the Edit popup acting on the focused text box, and consoles' pads.
class MenuBarBuilder : public MenuBarSink
{
public:
    void buildMain(QObject* mainWindow, const MenuPlan& plan, base_menu_mgr& manager) override;
    void addConsoleMenu(QObject* mainWindow, const QString& menuId, const MenuPlan& plan,
                        base_menu_mgr& manager) override;
    void removeConsoleMenu(QObject* mainWindow, const QString& menuId) override;
    void removeAll(QObject* mainWindow) override;

    // The menu bar on a main window (the window or its link); null when it has none.
    static QMenuBar* menuBarOf(QObject* mainWindow);
};

// Installs the builder and the toolbar docking for the shell's managers.
void installManagerWindows();

} // namespace tt::shell
