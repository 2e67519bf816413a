#pragma once

#include "platform/core/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>

namespace tt::os {

// One run of a child program: the program and its arguments go to the operating system as
// a list (never through a shell), so no argument can change what runs.
struct ProcessRequest
{
    QString program; // a path, or a name looked up on PATH
    QStringList arguments;
    QString workingFolder; // empty: the current folder
    std::chrono::milliseconds timeLimit{std::chrono::minutes(2)};
};

struct ProcessResult
{
    int exitCode = -1;             // meaningful when the child ended on its own
    bool crashed = false;          // ended by a signal it did not ask for
    bool killedAtDeadline = false; // still running at the time limit, so it was ended
    QByteArray standardOutput;
    QByteArray standardError;

    // Ended on its own with exit code 0.
    bool succeeded() const { return !killedAtDeadline && !crashed && exitCode == 0; }
};

// Runs the child to its end, reading its output meanwhile; its standard input is empty.
// A child still running at the time limit is killed together with the processes it started
// itself. The error is that the program could not be started at all.
Result<ProcessResult> runProcess(const ProcessRequest& request);

// Starts a child that lives on by itself; returns its process id, or 0 when it could not be
// started.
qint64 startDetachedProcess(const QString& program, const QStringList& arguments,
                            const QString& workingFolder = QString());

} // namespace tt::os
