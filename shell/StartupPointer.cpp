#include "shell/StartupPointer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>

namespace tt::shell {

namespace {
int g_depth = 0;

bool windowing()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
} // namespace

void MousePointer::busy()
{
    ++g_depth;
    if (windowing())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void MousePointer::restore()
{
    for (; g_depth > 0; --g_depth) {
        if (windowing())
            QGuiApplication::restoreOverrideCursor();
    }
}

int MousePointer::depth()
{
    return g_depth;
}

InputBlocker::InputBlocker()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

InputBlocker::~InputBlocker()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace tt::shell
