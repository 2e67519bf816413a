// The test product of the shell: tt_shell_demo <folder> [--init] [--raise <n>]. It starts
// "Shell Demo" in a real window and waits in its event loop until the application ends
// (exit code 0, after KillApp); 1 when the start-up is refused.
//
// Test hook: with TT_QUIT_AFTER_START=1 the application ends as soon as the loop runs.

#include "platform/ui/widgets/QtUserInterface.h"
#include "shell/ui/ShellWindows.h"
#include "tests/shell/demo/demo_app.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Shell Demo"));
    tt::ui::QtUserInterface qtUi;
    const tt::ui::ScopedUserInterface installed(qtUi);
    tt::shell::installShellWindows();

    const auto options = tt::shell::demoOptions(QCoreApplication::arguments().mid(1));
    if (!options) {
        std::fputs("usage: tt_shell_demo <folder> [--init] [--raise <n>]\n", stderr);
        return 2;
    }
    tt::shell::demo_app app;
    if (!tt::shell::startDemo(app, *options))
        return 1;
    if (qEnvironmentVariable("TT_QUIT_AFTER_START") == QStringLiteral("1"))
        QTimer::singleShot(0, &app, [&app] { app.KillApp(); });
    app.ReadEvents();
    return 0;
}
