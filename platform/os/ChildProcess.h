#pragma once

#include "platform/core/Error.h"

#include <QString>
#include <QStringList>

namespace tt::os {

// A child program that runs on by itself while its starter may still watch it and end it.
//
// The program and its arguments go to the operating system as a list (never through a
// shell). The child inherits the starter's environment and standard handles and leads a
// process group of its own, so that ending it also ends whatever it started. Letting go of
// the object leaves the child running; it is still reaped when it ends, so no defunct entry
// stays behind.
class ChildProcess
{
public:
    ChildProcess() = default; // no child
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program: a path (relative to the current folder when it holds a separator)
    // or a name looked up on PATH. An empty working folder keeps the current folder. The
    // error says why it could not be started (not found, not executable, no such folder).
    [[nodiscard]] static Result<ChildProcess> start(const QString& program, const QStringList& arguments,
                                                    const QString& workingFolder = QString());

    explicit operator bool() const { return m_pid > 0; }
    // The child's process id; 0 without a child.
    qint64 processId() const { return m_pid; }

    // Looks whether the child still runs; once it has ended, it stays ended.
    bool isRunning();
    // The exit code once the child ended on its own; -1 while it runs, after a signal ended
    // it, and without a child.
    int exitCode() const { return m_exitCode; }

    // Ends the child at once, with whatever it started, and waits until it is gone. True
    // when it is gone by this call; false when there was no running child or it could not
    // be ended.
    [[nodiscard]] bool terminate();

private:
    void release();

    qint64 m_pid = 0;
    bool m_ended = false;
    int m_exitCode = -1;
};

} // namespace tt::os
