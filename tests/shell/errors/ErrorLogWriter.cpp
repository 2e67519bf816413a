// A second workstation's program that logs errors: tt_test_error_log_writer <program folder>
// <count>. Each error goes through the global error handler (no application object, the
// dialog answered Ok), so each ends in one ERRORLOG row. Prints "done" when all are logged.

#include "libs/common/RecordObject.h"
#include "libs/common/base_custom.h"
#include "programs/common/FormsByName.h"
#include "programs/common/Globals.h"
#include "shell/errors/MachineInfo.h"
#include "shell/errors/base_error_handler.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    tt::setFolders(tt::FolderGlobals::forProgramFolder(args[1]));
    QDir::setCurrent(args[1]);
    tt::shell::FixedMachineInfo machine({});
    tt::shell::setMachineInfoSource(&machine);
    tt::ScopedNamedForm errorWindow(QStringLiteral("Error"), [](QObject*, const std::vector<tt::Value>&) {
        auto answer = std::make_shared<tt::fw::RecordObject>();
        answer->setProperty(QStringLiteral("cMessage"), tt::Value(QStringLiteral("a second workstation")));
        return tt::Value::object(answer);
    });
    tt::shell::base_error_handler handler;
    if (!handler.Init())
        return 1;
    tt::fw::base_custom worker;
    const int count = args[2].toInt();
    for (int i = 0; i < count; ++i) {
        // Without an application object each logged error cancels the program: each error
        // here stands for one such program, with the handler's command installed afresh.
        if (i > 0 && !handler.Init())
            return 1;
        const int number = 2000 + i % 1000;
        (void)worker.runStep(QStringLiteral("Work"), [&] {
            return tt::Status(tt::fail(QStringLiteral("Error %1 of %2").arg(i + 1).arg(count), number));
        });
    }
    std::puts("done");
    return 0;
}
