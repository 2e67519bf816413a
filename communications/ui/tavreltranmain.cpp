#include "communications/Startup.h"
#include "communications/ui/OpenMainWindow.h"
#include "communications/ui/SessionProgramsSetup.h"
#include "platform/ui/MessageStyle.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/widgets/QtUserInterface.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// The transporter: the start-up in the folder of the running program, then the main window
// until it closes. The start-up leaves no table open; the main window takes over its data
// session, which goes with the window.
//
// Test hook: with the environment variable TT_QUIT_AFTER_START=1 the main window closes as
// soon as the event loop runs, so a check can start the program and look at what the
// start-up left in its folder.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TavrelTran"));
    tt::ui::QtUserInterface qtUi;
    const tt::ui::ScopedUserInterface installed(qtUi);
    tt::comm::installSessionPrograms();

    // Qt has taken its own options (-platform ...) out of the arguments by now.
    if (!tt::comm::startTransporter(QCoreApplication::applicationDirPath(),
                                    QCoreApplication::arguments().mid(1)))
        return 1;

    QPointer<QWidget> window =
        tt::comm::openMainWindow(0, tt::Value(QString::fromUtf16(tt::comm::kTavrelTranVersion)));
    if (!window) {
        tt::ui::current().messageBox(QStringLiteral("Unable to open the main window."),
                                     tt::ui::kButtonsOk + tt::ui::kIconStop,
                                     QStringLiteral("TavrelTran Error"));
        return 1;
    }
    if (qEnvironmentVariable("TT_QUIT_AFTER_START") == QStringLiteral("1"))
        QTimer::singleShot(0, window.data(), &QWidget::close);

    // Closing the last window, the main window, ends the loop.
    const int code = QApplication::exec();
    delete window.data();
    return code;
}
