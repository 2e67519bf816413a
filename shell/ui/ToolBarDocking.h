#pragma once

class QMainWindow;
class QObject;
class QToolBar;
class QWidget;

namespace tt::shell {

// Where the shell's managers put toolbars on a product's main window: a host of toolbar
// areas over the window's face (above its status line). Codes 0-3 dock a toolbar at the
// top, left, right or bottom; -1 floats it in a dock window of its own (Qt floats no
// toolbar by code), and when the user docks that window the toolbar moves into the toolbar
// area of that edge. A framework toolbar's AfterDock runs after every change, with the code
// read back from the window.
void dockToolBar(QToolBar* toolbar, QWidget* mainWindow, int code);
// The code of where the toolbar is now; 1 when it is nowhere.
int dockCodeOf(const QToolBar* toolbar);
// The host on the window; made when asked to.
QMainWindow* toolBarHost(QWidget* mainWindow, bool make = false);

void installToolBarDocking();

} // namespace tt::shell
