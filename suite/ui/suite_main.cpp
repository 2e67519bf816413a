// suite <class> [<practice id>]: starts a suite product in the program's folder through the
// shell. Exit 0 after the application ended, 1 when its start-up was refused, 2 for wrong
// arguments.
//
// Test hook: with TT_QUIT_AFTER_START=1 the application ends as soon as its loop runs,
// before the first supervisor is asked for and before anybody logs in.

#include "platform/ui/widgets/QtUserInterface.h"
#include "programs/common/AppObject.h"
#include "shell/base_app.h"
#include "suite/SuiteStart.h"
#include "suite/ui/FirstSupervisorDialog.h"
#include "suite/ui/SuiteWindows.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    // The arguments are looked at before any window system is needed.
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    const auto arguments = tt::suite::parseSuiteArguments(given);
    if (!arguments) {
        std::fputs(tt::suite::suiteUsage().toLocal8Bit().constData(), stderr);
        return 2;
    }
    QApplication qt(argc, argv);
    tt::ui::QtUserInterface qtUi;
    const tt::ui::ScopedUserInterface installed(qtUi);
    tt::suite::installSuiteWindows();

    std::unique_ptr<tt::shell::base_app> app = tt::suite::makeProduct(arguments->productClass);
    if (tt::Status ready = tt::suite::prepareSuiteFolder(QCoreApplication::applicationDirPath(), *arguments,
                                                         app->icAppName());
        !ready) {
        std::fprintf(stderr, "%s\n", ready.error().message.toLocal8Bit().constData());
        return 1;
    }
    QApplication::setApplicationName(app->icSystemName());
    if (!tt::suite::launchProduct(*app, *arguments))
        return 1;
    if (qEnvironmentVariable("TT_QUIT_AFTER_START") == QStringLiteral("1"))
        QTimer::singleShot(0, app.get(), [&app] { app->KillApp(); });
    else
        tt::suite::queueFirstTurn(*app, &tt::suite::FirstSupervisorDialog::ask);
    app->ReadEvents();
    tt::setApplicationObject(nullptr);
    return 0;
}
