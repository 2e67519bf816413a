#pragma once

#include "platform/os/ChildProcess.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

class QObject;

namespace tt {

// How a caller would like a started program's window to show. Accepted so that callers can
// say it, but here a program opens its windows as it likes (and a program without windows
// has none), so the mode has no effect on the child.
enum class WindowMode { Hide, Normal, Minimized, Maximized, Default };

// Starts a program that runs on by itself and returns it; the returned object is empty
// (processId() 0) when the program could not be started, and the reason goes to the
// diagnostic log "tt.programs.process". Letting go of the object leaves the child running.
//
// The program text without surrounding blanks, and without one pair of surrounding double
// quotes, names the program: a path (blanks allowed) or a name looked up on PATH. The
// parameters text is split into arguments by QProcess::splitCommand: at blanks, double quotes
// keep blanks inside one argument, and three double quotes in a row stand for one literal
// quote. No shell sees either text, so nothing in them can run another command. A non-empty
// start folder is the child's current folder; otherwise the child starts in ours. The child
// inherits our environment and standard handles.
os::ChildProcess Spawn(const QString& program, const QString& parameters,
                       const QString& startFolder = QString(), WindowMode mode = WindowMode::Normal);

// Starts the program with Spawn and waits for it, blocking the caller: it looks once a
// second whether the child has ended (each look is followed by a one-second pause, during
// which windows keep painting; a given calling window is asked to repaint before each look),
// and ends the child with what it started once the time is past now + minutesToWait; then it
// pauses 2 seconds more and returns true, whatever the child's exit code. Pauses and "now"
// go through tt::os::clock().
//
// A child ended at the time limit is named in a notice on the diagnostic log (see
// spawnTerminationNotice); nobody else is told. A program that cannot be started shows
// "Failed to Spawn <program> <parameters>!" (stop icon, title "SPAWN & WAIT FAILURE") and
// gives false.
[[nodiscard]] bool SpawnAndWait(const QString& program, const QString& parameters, QObject* callingWindow,
                                double minutesToWait);

// The notice about a child ended at its time limit: subject and text, the times written as
// "MM/dd/yyyy hh:mm:ss AP", the lines ending in CR LF.
struct TerminationNotice
{
    QString subject;
    QString text;
};
TerminationNotice spawnTerminationNotice(const QString& program, const QDateTime& started,
                                         const QDateTime& deadline, bool terminated);

// Little-endian packing of 32-bit numbers as the four bytes of a text, least significant
// first.
QByteArray LongToStr(quint32 number);
// As LongToStr, after adding 2^32 to a negative number (-2^31 up to 2^32 - 1).
QByteArray NumToDWord(qint64 number);
// The unsigned value of the first four bytes; bytes beyond the text's end count as 0.
quint32 Str2Long(QByteArrayView text);
// Str2Long's value read as a signed 32-bit number.
qint32 StrToInt(QByteArrayView text);

} // namespace tt
