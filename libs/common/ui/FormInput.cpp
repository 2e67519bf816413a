#include "libs/common/ui/FormInput.h"

#include "libs/common/ui/DataControl.h"
#include "libs/common/ui/base_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QWindow>

namespace tt::fw {

namespace {

// A press here would take the focus or do something: a button, a page tab, or a widget that
// takes the focus by a click.
bool pressActs(QWidget* w)
{
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QTabBar*>(w))
            return true;
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus))
            return true;
    }
    return false;
}

// The data control that has the focus in the window holding w, when w lies outside it.
DataControl* focusedControlLeftBy(QWidget* w)
{
    DataControl* focused = dataControlOf(QApplication::focusWidget());
    if (!focused || !w)
        return nullptr;
    QWidget* self = focused->widget();
    if (w == self || self->isAncestorOf(w))
        return nullptr;
    base_form* form = focused->hostForm();
    return form && base_form::formOf(w) == form ? focused : nullptr;
}

// The widget under a press the platform delivers to a top-level window, before the window
// hands it on (and gives the focus away).
QWidget* widgetUnderPress(QObject* watched, const QMouseEvent* e)
{
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window)
        return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() != window)
            continue;
        const QPoint at = e->position().toPoint();
        QWidget* child = top->childAt(at);
        return child ? child : top;
    }
    return nullptr;
}

} // namespace

void FormInput::install()
{
    static QPointer<FormInput> installed;
    if (installed || !QCoreApplication::instance())
        return;
    installed = new FormInput(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

bool FormInput::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Seen at the top-level window, where the press arrives before it moves the focus.
        auto* mouse = static_cast<QMouseEvent*>(event);
        QWidget* w = widgetUnderPress(watched, mouse);
        if (!w || mouse->button() == Qt::RightButton || !pressActs(w))
            return false;
        DataControl* focused = focusedControlLeftBy(w);
        return focused && !focused->validateLeaving();
    }
    case QEvent::MouseButtonRelease: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || static_cast<QMouseEvent*>(event)->button() != Qt::RightButton)
            return false;
        DataControl* control = dataControlOf(w);
        if (!control || !control->hostForm())
            return false;
        auto* protocolOwner = dynamic_cast<ObjectErrorProtocol*>(control->widget());
        if (protocolOwner)
            protocolOwner->guard(QStringLiteral("RightClick"), [control] { control->RightClick(); });
        else
            control->RightClick();
        return true;
    }
    case QEvent::Shortcut: {
        auto* w = qobject_cast<QWidget*>(watched);
        DataControl* focused = focusedControlLeftBy(w);
        return focused && !focused->validateLeaving();
    }
    default:
        return false;
    }
}

} // namespace tt::fw
