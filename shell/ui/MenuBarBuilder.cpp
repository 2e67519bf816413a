#include "shell/ui/MenuBarBuilder.h"

#include "shell/ui/EditActions.h"
#include "shell/ui/MainWindowLink.h"
#include "shell/ui/ToolBarDocking.h"

#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>

#include <memory>

namespace tt::shell {

namespace {

const char* const kConsolePad = "ttConsolePad";

QWidget* windowOf(QObject* mainWindow)
{
    if (auto* link = qobject_cast<MainWindowLink*>(mainWindow))
        return link->window();
    return qobject_cast<QWidget*>(mainWindow);
}

// Keeps the bar across the top of its window.
class BarPlacement : public QObject
{
public:
    explicit BarPlacement(QMenuBar* bar) : QObject(bar), m_bar(bar)
    {
        bar->parentWidget()->installEventFilter(this);
        place();
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            place();
        return QObject::eventFilter(watched, e);
    }

private:
    void place()
    {
        m_bar->setGeometry(0, 0, m_bar->parentWidget()->width(), m_bar->sizeHint().height());
        m_bar->raise();
    }
    QMenuBar* m_bar;
};

QMenuBar* barFor(QObject* mainWindow, const QString& name)
{
    if (QMenuBar* existing = MenuBarBuilder::menuBarOf(mainWindow))
        return existing;
    QWidget* window = windowOf(mainWindow);
    if (!window)
        return nullptr;
    auto* bar = new QMenuBar(window);
    bar->setObjectName(name.isEmpty() ? QStringLiteral("_MSYSMENU") : name);
    bar->setNativeMenuBar(false);
    new BarPlacement(bar);
    bar->show();
    return bar;
}

QChar accessKey(const QString& prompt)
{
    const qsizetype at = prompt.indexOf(QStringLiteral("\\<"));
    return at >= 0 && at + 2 < prompt.size() ? prompt[at + 2].toUpper() : QChar();
}

struct Context
{
    const MenuPlan* plan;
    base_menu_mgr* manager;
    QWidget* window;
};

void fillMenu(QMenu* menu, const QString& popupName, const Context& c, int depth);

void addBar(QMenu* menu, const MenuBar& bar, const Context& c, int depth)
{
    if (bar.kind == MenuBar::Separator) {
        menu->addSeparator();
        return;
    }
    if (bar.kind == MenuBar::SubMenu) {
        QMenu* sub = menu->addMenu(menuText(bar.prompt.trimmed()));
        sub->menuAction()->setStatusTip(bar.message);
        if (depth < 8)
            fillMenu(sub, bar.target, c, depth + 1);
        return;
    }
    QAction* action = menu->addAction(menuText(bar.prompt.trimmed()));
    action->setStatusTip(bar.message);
    if (bar.kind == MenuBar::Edit) {
        setUpEditAction(action, bar.target, bar.key);
        return;
    }
    QPointer<base_menu_mgr> manager(c.manager);
    QObject::connect(action, &QAction::triggered, action, [manager, bar] {
        if (manager)
            manager->runBar(bar);
    });
    if (!bar.skipFor.isEmpty()) {
        action->setEnabled(!c.manager->conditionHolds(bar.skipFor, bar.row));
        QObject::connect(menu, &QMenu::aboutToShow, action, [manager, bar, action] {
            if (manager)
                action->setEnabled(!manager->conditionHolds(bar.skipFor, bar.row));
        });
    }
}

void fillMenu(QMenu* menu, const QString& popupName, const Context& c, int depth)
{
    const MenuPopup* popup = c.plan->popup(popupName);
    if (!popup)
        return;
    for (const MenuBar& bar : popup->bars)
        addBar(menu, bar, c, depth);
    // A highlighted bar's status text stands in the main window's status line.
    QObject::connect(menu, &QMenu::hovered, menu, [window = QPointer<QWidget>(c.window)](QAction* action) {
        if (MainWindowLink* link = window ? MainWindowLink::of(window) : nullptr)
            link->SetMessage(action->statusTip());
    });
}

QMenu* addPad(QMenuBar* bar, const MenuPad& pad, const Context& c)
{
    QMenu* menu = bar->addMenu(menuText(pad.prompt.trimmed()));
    menu->setObjectName(pad.name);
    fillMenu(menu, pad.popup, c, 0);
    if (!pad.skipFor.isEmpty()) {
        QPointer<base_menu_mgr> manager(c.manager);
        MenuRow row;
        row.SKIPFOR = pad.skipFor;
        QObject::connect(menu, &QMenu::aboutToShow, menu, [manager, pad, row, menu] {
            if (manager)
                menu->menuAction()->setEnabled(!manager->conditionHolds(pad.skipFor, row));
        });
    }
    // A pad's own key, unless it is the Alt+letter the title already gives.
    const QKeySequence key = QKeySequence::fromString(pad.key, QKeySequence::PortableText);
    const QChar letter = accessKey(pad.prompt);
    const bool sameAsAccess =
        !letter.isNull() && key == QKeySequence(QStringLiteral("Alt+") + letter, QKeySequence::PortableText);
    if (!key.isEmpty() && !sameAsAccess) {
        auto* shortcut = new QShortcut(key, bar->parentWidget());
        shortcut->setObjectName(QStringLiteral("padKey"));
        QObject::connect(menu, &QObject::destroyed, shortcut, &QObject::deleteLater);
        QObject::connect(shortcut, &QShortcut::activated, menu,
                         [bar, menu] { bar->setActiveAction(menu->menuAction()); });
    }
    return menu;
}

} // namespace

QString menuText(const QString& prompt)
{
    QString text = prompt;
    text.replace(u'&', QStringLiteral("&&"));
    text.replace(QStringLiteral("\\<"), QStringLiteral("&"));
    return text;
}

QMenuBar* MenuBarBuilder::menuBarOf(QObject* mainWindow)
{
    QWidget* window = windowOf(mainWindow);
    return window ? window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void MenuBarBuilder::buildMain(QObject* mainWindow, const MenuPlan& plan, base_menu_mgr& manager)
{
    QMenuBar* bar = barFor(mainWindow, plan.barName);
    if (!bar)
        return;
    bar->setObjectName(plan.barName);
    const Context c{&plan, &manager, windowOf(mainWindow)};
    for (const MenuPad& pad : plan.pads)
        addPad(bar, pad, c);
}

void MenuBarBuilder::addConsoleMenu(QObject* mainWindow, const QString& menuId, const MenuPlan& plan,
                                    base_menu_mgr& manager)
{
    QMenuBar* bar = barFor(mainWindow, plan.barName);
    if (!bar)
        return;
    const Context c{&plan, &manager, windowOf(mainWindow)};
    QMenu* menu = addPad(bar, plan.pads.front(), c);
    menu->setObjectName(menuId);
    menu->setProperty(kConsolePad, true);
}

void MenuBarBuilder::removeConsoleMenu(QObject* mainWindow, const QString& menuId)
{
    QMenuBar* bar = menuBarOf(mainWindow);
    if (!bar)
        return;
    for (QMenu* menu : bar->findChildren<QMenu*>(menuId, Qt::FindDirectChildrenOnly)) {
        if (menu->property(kConsolePad).toBool()) {
            bar->removeAction(menu->menuAction());
            menu->deleteLater();
        }
    }
}

void MenuBarBuilder::removeAll(QObject* mainWindow)
{
    // Menus and keys go later: the call may come from one of their own actions.
    if (QWidget* window = windowOf(mainWindow)) {
        for (QShortcut* key :
             window->findChildren<QShortcut*>(QStringLiteral("padKey"), Qt::FindDirectChildrenOnly)) {
            key->setEnabled(false);
            key->setObjectName(QString());
            key->deleteLater();
        }
    }
    if (QMenuBar* bar = menuBarOf(mainWindow)) {
        bar->clear();
        for (QMenu* menu : bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
            menu->deleteLater();
    }
}

void installManagerWindows()
{
    base_menu_mgr::setSink(std::make_shared<MenuBarBuilder>());
    installToolBarDocking();
}

} // namespace tt::shell
