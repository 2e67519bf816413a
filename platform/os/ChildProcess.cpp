#include "ChildProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include "platform/os/UniqueFd.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

extern char** environ;
#endif

namespace tt::os {

namespace {

Result<QString> resolveProgram(const QString& program)
{
    if (program.isEmpty())
        return fail(QStringLiteral("no program to run"));
    QString path;
    if (program.contains(u'/')) {
        path = QFileInfo(program).absoluteFilePath();
    } else {
        path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            return fail(QStringLiteral("cannot start %1: not found on the search path").arg(program));
    }
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("cannot start %1: no such file").arg(program));
    if (info.isDir() || !info.isExecutable())
        return fail(QStringLiteral("cannot start %1: not an executable file").arg(program));
    return path;
}

#ifdef Q_OS_UNIX
QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Records how a reaped child ended.
int exitCodeOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

} // namespace

ChildProcess::~ChildProcess()
{
    release();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, 0)), m_ended(std::exchange(other.m_ended, false)),
      m_exitCode(std::exchange(other.m_exitCode, -1))
{}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        release();
        m_pid = std::exchange(other.m_pid, 0);
        m_ended = std::exchange(other.m_ended, false);
        m_exitCode = std::exchange(other.m_exitCode, -1);
    }
    return *this;
}

#ifdef Q_OS_UNIX

Result<ChildProcess> ChildProcess::start(const QString& program, const QStringList& arguments,
                                         const QString& workingFolder)
{
    auto path = resolveProgram(program);
    if (!path)
        return tl::unexpected(path.error());
    if (!workingFolder.isEmpty() && !QFileInfo(workingFolder).isDir())
        return fail(QStringLiteral("cannot start %1: no folder %2").arg(program, workingFolder));

    // Everything the child needs is built before the fork: between fork and exec the child
    // may only make calls that are safe in a copy of a threaded process.
    const QByteArray file = QFile::encodeName(*path);
    const QByteArray folder = QFile::encodeName(workingFolder);
    std::vector<QByteArray> texts;
    texts.reserve(size_t(arguments.size()) + 1);
    texts.push_back(QFile::encodeName(program));
    for (const QString& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    // The child reports a failed exec through this pipe; a successful exec closes it.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return fail(QStringLiteral("cannot start %1: %2").arg(program, errnoText(errno)));
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);

    // The starting thread may block signals; the program starts with none blocked.
    sigset_t noSignals;
    sigemptyset(&noSignals);

    const pid_t pid = ::fork();
    if (pid < 0)
        return fail(QStringLiteral("cannot start %1: %2").arg(program, errnoText(errno)));
    if (pid == 0) {
        ::setpgid(0, 0);
        ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
        if (folder.isEmpty() || ::chdir(folder.constData()) == 0)
            ::execve(file.constData(), argv.data(), environ);
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(writeEnd.get(), &error, sizeof error);
        ::_exit(127);
    }
    // Set here as well, so the group exists whichever of the two runs first.
    ::setpgid(pid, pid);
    writeEnd.reset();

    int childError = 0;
    ssize_t got = 0;
    do
        got = ::read(readEnd.get(), &childError, sizeof childError);
    while (got < 0 && errno == EINTR);
    if (got > 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return fail(QStringLiteral("cannot start %1: %2").arg(program, errnoText(childError)));
    }

    ChildProcess child;
    child.m_pid = pid;
    return child;
}

bool ChildProcess::isRunning()
{
    if (m_pid <= 0 || m_ended)
        return false;
    int status = 0;
    pid_t reaped = 0;
    do
        reaped = ::waitpid(pid_t(m_pid), &status, WNOHANG);
    while (reaped < 0 && errno == EINTR);
    if (reaped == 0)
        return true;
    m_ended = true;
    m_exitCode = reaped > 0 ? exitCodeOf(status) : -1; // -1: reaped by someone else
    return false;
}

bool ChildProcess::terminate()
{
    if (!isRunning())
        return false;
    const auto pid = pid_t(m_pid);
    // The group goes first; a child that left its group is still ended itself.
    const bool group = ::kill(-pid, SIGKILL) == 0;
    const bool self = ::kill(pid, SIGKILL) == 0;
    if (!group && !self)
        return false;
    int status = 0;
    pid_t reaped = 0;
    do
        reaped = ::waitpid(pid, &status, 0);
    while (reaped < 0 && errno == EINTR);
    m_ended = true;
    m_exitCode = reaped > 0 ? exitCodeOf(status) : -1;
    return true;
}

void ChildProcess::release()
{
    if (m_pid <= 0 || m_ended || !isRunning()) {
        m_pid = 0;
        return;
    }
    const auto pid = pid_t(std::exchange(m_pid, 0));
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // Without a thread the child is reaped when this program ends.
    }
}

#else

Result<ChildProcess> ChildProcess::start(const QString& program, const QStringList&, const QString&)
{
    if (auto path = resolveProgram(program); !path)
        return tl::unexpected(path.error());
    return fail(QStringLiteral("cannot start %1: child processes are not available here").arg(program));
}

bool ChildProcess::isRunning()
{
    return false;
}

bool ChildProcess::terminate()
{
    return false;
}

void ChildProcess::release()
{
    m_pid = 0;
}

#endif

} // namespace tt::os
