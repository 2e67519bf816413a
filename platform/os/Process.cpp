#include "Process.h"

#include <QLoggingCategory>
#include <QProcess>

#include <algorithm>
#include <climits>

#ifdef Q_OS_UNIX
#include <unistd.h>

#include <signal.h>
#endif

namespace tt::os {

Q_LOGGING_CATEGORY(lcProcess, "tt.os.process")

namespace {

constexpr int kStartWaitMs = 30000;
constexpr int kReapWaitMs = 5000;

void killTree(QProcess& process)
{
#ifdef Q_OS_UNIX
    // The child leads its own process group (see below), so this also ends whatever it
    // started and left running, e.g. the command a script is waiting on.
    const qint64 pid = process.processId();
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
#endif
    process.kill();
}

} // namespace

Result<ProcessResult> runProcess(const ProcessRequest& request)
{
    if (request.program.isEmpty())
        return fail(QStringLiteral("no program to run"));
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    if (!request.workingFolder.isEmpty())
        process.setWorkingDirectory(request.workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
    process.start();
    if (!process.waitForStarted(kStartWaitMs)) {
        const QString why = process.errorString();
        killTree(process);
        process.waitForFinished(kReapWaitMs);
        return fail(QStringLiteral("cannot start %1: %2").arg(request.program, why));
    }

    ProcessResult result;
    const auto limit = std::max<qint64>(1, request.timeLimit.count());
    if (!process.waitForFinished(limit > INT_MAX ? -1 : static_cast<int>(limit))) {
        if (process.state() != QProcess::NotRunning) {
            qCWarning(lcProcess) << "ending" << request.program << "after" << limit << "ms";
            result.killedAtDeadline = true;
            killTree(process);
            process.waitForFinished(kReapWaitMs);
        }
    }
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    if (!result.killedAtDeadline) {
        result.crashed = process.exitStatus() == QProcess::CrashExit;
        result.exitCode = result.crashed ? -1 : process.exitCode();
    }
    return result;
}

qint64 startDetachedProcess(const QString& program, const QStringList& arguments,
                            const QString& workingFolder)
{
    qint64 pid = 0;
    if (program.isEmpty() || !QProcess::startDetached(program, arguments, workingFolder, &pid))
        return 0;
    return pid;
}

} // namespace tt::os
