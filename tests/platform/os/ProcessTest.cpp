#include "platform/os/Process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

using namespace std::chrono_literals;
using tt::os::ProcessRequest;
using tt::os::runProcess;

namespace {

// True once the process is gone or only a zombie waiting for its parent.
bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line.at(close + 2) == 'Z';
}

QByteArray waitForFile(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray content = f.readAll();
            if (content.endsWith('\n'))
                return content;
        }
        QThread::msleep(20);
    }
    return {};
}

} // namespace

TEST(Process, ArgumentsReachTheChildUntouchedByAnyShell)
{
    auto r = runProcess(
        {QStringLiteral("printf"),
         {QStringLiteral("[%s]\\n"), QStringLiteral("a b"), QStringLiteral("$(id);*"), QStringLiteral("'\"")},
         {},
         10s});
    ASSERT_TRUE(r) << r.error().message.toStdString();
    EXPECT_TRUE(r->succeeded());
    EXPECT_EQ(r->standardOutput, QByteArray("[a b]\n[$(id);*]\n['\"]\n"));
}

TEST(Process, ReportsExitCodeErrorOutputAndWorkingFolder)
{
    QTemporaryDir dir;
    auto r = runProcess({QStringLiteral("sh"),
                         {QStringLiteral("-c"), QStringLiteral("pwd; echo broken >&2; exit 3")},
                         dir.path(),
                         10s});
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->succeeded());
    EXPECT_EQ(r->exitCode, 3);
    EXPECT_FALSE(r->killedAtDeadline);
    EXPECT_EQ(r->standardOutput.trimmed(), QFile::encodeName(QDir(dir.path()).canonicalPath()));
    EXPECT_EQ(r->standardError, QByteArray("broken\n"));
}

TEST(Process, ProgramThatCannotStartIsAnError)
{
    QTemporaryDir dir;
    EXPECT_FALSE(runProcess({dir.filePath(QStringLiteral("no-such-program")), {}, {}, 10s}));
    EXPECT_FALSE(runProcess({QString(), {}, {}, 10s}));
}

TEST(Process, HungChildAndWhatItStartedEndAtTheTimeLimit)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("sleeper.pid"));
    auto r = runProcess({QStringLiteral("sh"),
                         {QStringLiteral("-c"), QStringLiteral("sleep 60 & echo $! > \"$1\"; wait"),
                          QStringLiteral("sh"), pidFile},
                         {},
                         300ms});
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->killedAtDeadline);
    EXPECT_FALSE(r->succeeded());
    const qint64 sleeper = waitForFile(pidFile).trimmed().toLongLong();
    ASSERT_GT(sleeper, 0);
    QElapsedTimer timer;
    timer.start();
    while (!processEnded(sleeper) && timer.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_TRUE(processEnded(sleeper));
    if (!processEnded(sleeper))
        ::kill(static_cast<pid_t>(sleeper), SIGKILL);
}

TEST(Process, DetachedChildRunsOnItsOwn)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    const qint64 pid = tt::os::startDetachedProcess(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("echo ran > \"$1\""), QStringLiteral("sh"), out});
    EXPECT_GT(pid, 0);
    EXPECT_EQ(waitForFile(out), QByteArray("ran\n"));
    EXPECT_EQ(tt::os::startDetachedProcess(dir.filePath(QStringLiteral("missing")), {}), 0);
}
