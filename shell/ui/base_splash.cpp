/*
 * Implements a frameless splash window that shows progress texts if a derived class has supplied a
 * label.
 */
#include "shell/ui/base_splash.h"

#include <QLabel>

namespace tt::shell {

base_splash::base_splash(QObject* toCallingObject, QWidget* parent)
    : fw::base_form(parent), callingObject(toCallingObject)
{
    setObjectName(QStringLiteral("base_splash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
}

void base_splash::showMessage(const QString& text)
{
    if (!lblMessage)
        return;
    lblMessage->setText(text);
    // Paints at once, since start-up code may not return to the event loop before its next step.
    repaint();
}

bool base_splash::Init(std::optional<int> consoleId)
{
    (void)consoleId;
    return true;
}

} // namespace tt::shell
