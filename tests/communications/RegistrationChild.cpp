// Runs a provider registration as the providers window starts it, in a child process, so that
// a test can kill it at a moment of its choosing. The current folder is the program folder,
// whose database names the clearinghouse's FTP site and login in its ChInfo row.
//
//   tt_registration_child <iChId> <yyyy-MM-dd>
//
// The date is the day of the run, which names the request.
// Pauses take no time; the question is answered Yes, every other prompt as Enter would.
// Exit code 0 once the registration has ended.

#include "communications/ProviderRegistration.h"
#include "communications/ProvidersWindowState.h"
#include "platform/data/DataSession.h"
#include "platform/os/Clock.h"
#include "platform/os/NetworkIdentity.h"
#include "platform/ui/MessageStyle.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "programs/common/Globals.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace tt;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QDate day = args.size() == 3 ? QDate::fromString(args[2], Qt::ISODate) : QDate();
    if (!day.isValid()) {
        std::fprintf(stderr, "usage: tt_registration_child iChId yyyy-MM-dd\n");
        return 2;
    }
    setFolders(FolderGlobals::forProgramFolder(QDir::currentPath()));
    os::setNetworkIdentity(QStringLiteral("WS1 # tester"));
    os::InstantClock clock(QDateTime(day, QTime(9, 30, 0)));
    os::ScopedClock useClock(clock);
    ui::ScriptedUserInterface dialogs(
        [](const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
    ui::ScopedUserInterface useDialogs(dialogs);
    dialogs.expectMessageBox(ui::kAnswerYes);
    dialogs.expectMessageBox(ui::kAnswerOk);

    auto session = data::DataSession::create();
    if (!session)
        return 3;
    comm::ProvidersWindowState state(**session);
    if (!state.Load())
        return 3;
    state.Init(args[1].toLongLong());
    comm::registerRegistrationProgram();
    return state.registerProviders(false) ? 0 : 4;
}
