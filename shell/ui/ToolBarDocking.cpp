/*
 * Places toolbars around a main window through an inner QMainWindow, the host, which supplies Qt's
 * toolbar areas. dockToolBar finds or makes the host, attaches a DockWatch to the toolbar, then
 * docks or floats it. From there events drive the work: HostPlacement refits the host when the
 * window changes, and DockWatch reads the position back with dockCodeOf and reports a changed code
 * to the framework toolbar. Both helpers are children of the object they serve and are deleted
 * with it.
 */
#include "shell/ui/ToolBarDocking.h"

#include "libs/common/ui/base_toolbar.h"
#include "shell/base_toolbar_mgr.h"
#include "shell/ui/MainWindowLink.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

namespace tt::shell {

namespace {

// toolBarHost finds an existing host by this object name, so a window gets one host however many
// toolbars are docked.
const QString kHost = QStringLiteral("ttToolBarHost");
constexpr int kStatusLine = 25;

// Code 1 and codes outside 0 to 3 give the left area. The floating code -1 is handled by
// dockToolBar before it gets here.
Qt::ToolBarArea areaOf(int code)
{
    switch (code) {
    case 0:
        return Qt::TopToolBarArea;
    case 2:
        return Qt::RightToolBarArea;
    case 3:
        return Qt::BottomToolBarArea;
    default:
        return Qt::LeftToolBarArea;
    }
}

Qt::ToolBarArea toolBarAreaOf(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::TopDockWidgetArea:
        return Qt::TopToolBarArea;
    case Qt::RightDockWidgetArea:
        return Qt::RightToolBarArea;
    case Qt::BottomDockWidgetArea:
        return Qt::BottomToolBarArea;
    default:
        return Qt::LeftToolBarArea;
    }
}

// Keeps the host over the window's face, below a menu bar and above the status line.
class HostPlacement : public QObject
{
public:
    HostPlacement(QMainWindow* host, QWidget* window) : QObject(host), m_host(host), m_window(window)
    {
        window->installEventFilter(this);
        place();
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Placement waits for the event loop: at ChildAdded the new child, perhaps a menu bar, may
        // not be fully constructed, and at Resize the window's own layout work is still under way.
        // The timer is dropped if this object is deleted first.
        if (e->type() == QEvent::Resize || e->type() == QEvent::ChildAdded)
            QTimer::singleShot(0, this, [this] { place(); });
        return QObject::eventFilter(watched, e);
    }
    void place()
    {
        if (!m_window)
            return;
        // Direct children only, so that a menu bar deeper in the window does not push the host
        // down.
        const QMenuBar* bar = m_window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        const int top = bar && bar->isVisible() ? bar->height() : 0;
        // In a window of 800 by 600 with a visible menu bar 22 high, the host starts at 22 and is
        // 600 - 22 - 25 = 553 high. The lower bound of 0 covers windows shorter than the two
        // strips.
        m_host->setGeometry(0, top, m_window->width(), std::max(0, m_window->height() - top - kStatusLine));
    }

private:
    QMainWindow* m_host;
    QPointer<QWidget> m_window;
};

// Tells a framework toolbar each time where it is changes.
class DockWatch : public QObject
{
public:
    explicit DockWatch(QToolBar* toolbar) : QObject(toolbar), m_toolbar(toolbar)
    {
        toolbar->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::ParentChange:
        case QEvent::Show:
            // One docking step can send several of these events while the parent is still
            // changing. Reading the code afterwards sees the settled position, and m_last filters
            // out the repeats.
            QTimer::singleShot(0, this, [this] { report(); });
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, e);
    }
    void report()
    {
        const int code = dockCodeOf(m_toolbar);
        if (code == m_last)
            return;
        m_last = code;
        if (auto* framework = qobject_cast<fw::base_toolbar*>(m_toolbar))
            framework->AfterDock(code);
    }

private:
    QToolBar* m_toolbar;
    // dockCodeOf returns -1 to 3, so -2 matches none of them and the first report gets through.
    int m_last = -2;
};

void floatToolBar(QToolBar* toolbar, QMainWindow* host)
{
    // The dock widget becomes the toolbar's parent, which is how dockCodeOf recognises a toolbar
    // floated here.
    auto* dock = new QDockWidget(toolbar->windowTitle(), host);
    dock->setObjectName(toolbar->objectName() + QStringLiteral("_dock"));
    dock->setWidget(toolbar);
    host->addDockWidget(Qt::TopDockWidgetArea, dock);
    dock->setFloating(true);
    toolbar->show();
    QObject::connect(dock, &QDockWidget::topLevelChanged, dock,
                     [dock, host, toolbar = QPointer<QToolBar>(toolbar)](bool floating) {
                         // The signal also comes when the dock starts floating, which needs no
                         // move. The QPointer covers a toolbar deleted in the meantime.
                         if (floating || !toolbar)
                             return;
                         // Docked by the user: the toolbar goes into that edge's toolbar area.
                         const Qt::ToolBarArea area = toolBarAreaOf(host->dockWidgetArea(dock));
                         // The toolbar must leave the dock before the dock is deleted, or it would
                         // be deleted as its child. Taking it out hides it, hence the show()
                         // below.
                         dock->setWidget(nullptr);
                         host->addToolBar(area, toolbar);
                         toolbar->show();
                         // The dock is still emitting its signal here, so it cannot be deleted at
                         // once.
                         dock->deleteLater();
                     });
}

} // namespace

QMainWindow* toolBarHost(QWidget* mainWindow, bool make)
{
    if (!mainWindow)
        return nullptr;
    if (auto* host = mainWindow->findChild<QMainWindow*>(kHost, Qt::FindDirectChildrenOnly))
        return host;
    if (!make)
        return nullptr;
    auto* host = new QMainWindow(mainWindow);
    // QMainWindow makes itself a window whatever flags it is given: a second top-level
    // window over the main window, with a focus of its own. It must sit inside.
    host->setWindowFlags(Qt::Widget);
    host->setObjectName(kHost);
    // The central widget just fills the middle of the host. It lets mouse events through, and the
    // host paints no system background, so that the window's own face stays visible.
    auto* face = new QWidget(host);
    face->setAttribute(Qt::WA_TransparentForMouseEvents);
    host->setCentralWidget(face);
    host->setAttribute(Qt::WA_NoSystemBackground);
    new HostPlacement(host, mainWindow);
    host->show();
    return host;
}

int dockCodeOf(const QToolBar* toolbar)
{
    // A dock widget attached to an edge reads as 1 whichever edge it is; the exact code comes once
    // the toolbar has moved into a toolbar area.
    if (auto* dock = qobject_cast<QDockWidget*>(toolbar->parentWidget()))
        return dock->isFloating() ? -1 : 1;
    if (toolbar->isFloating())
        return -1;
    auto* host = qobject_cast<QMainWindow*>(toolbar->parentWidget());
    if (!host)
        return 1;
    switch (host->toolBarArea(const_cast<QToolBar*>(toolbar))) {
    case Qt::TopToolBarArea:
        return 0;
    case Qt::RightToolBarArea:
        return 2;
    case Qt::BottomToolBarArea:
        return 3;
    default:
        return 1;
    }
}

void dockToolBar(QToolBar* toolbar, QWidget* mainWindow, int code)
{
    QMainWindow* host = toolBarHost(mainWindow, true);
    if (!host || !toolbar)
        return;
    // Painting is held back until the toolbar has reached its final place, so intermediate
    // positions do not flicker. The early return above comes first, so updates are not left
    // switched off.
    mainWindow->setUpdatesEnabled(false);
    new DockWatch(toolbar);
    if (code == -1) {
        floatToolBar(toolbar, host);
    } else {
        // A toolbar for another edge is added at the top first and then moved: code 3 goes to the
        // top area, then to the bottom one.
        host->addToolBar(Qt::TopToolBarArea, toolbar);
        if (code != 0)
            host->addToolBar(areaOf(code), toolbar);
        toolbar->show();
    }
    mainWindow->setUpdatesEnabled(true);
}

void installToolBarDocking()
{
    base_toolbar_mgr::setDocking([](QObject* toolbar, QObject* mainWindow, int code) {
        // The manager passes the window's link, not the widget. With an object of another class
        // the window stays null, toolBarHost returns null and nothing is docked.
        QWidget* window = nullptr;
        if (auto* link = qobject_cast<MainWindowLink*>(mainWindow))
            window = link->window();
        dockToolBar(qobject_cast<QToolBar*>(toolbar), window, code);
    });
}

} // namespace tt::shell
