#pragma once

#include <QString>

#include <functional>

class QObject;

namespace tt::fw {

// What the error command decides for the step that failed.
enum class ErrorAnswer {
    Retry,  // run the failing step again
    Ignore, // go on after the failing step; the failure stays with the caller
    Cancel, // abandon the method the step belongs to
};

// What an error command receives: the failing object's own error number, method and line,
// and the message of the error.
struct ErrorCall
{
    int nError = 0;
    QString cMessage;
    QString cMethod;
    int nLine = 0;
    QObject* object = nullptr; // the framework object whose error it is
};

using ErrorCommand = std::function<ErrorAnswer(const ErrorCall&)>;

// The process-wide error command; empty when none is installed. The shell's global error
// handler installs itself here; a routine installs a temporary one around a risky step.
const ErrorCommand& errorCommand();
// Installs a command (an empty one removes it) and returns the one before.
ErrorCommand setErrorCommand(ErrorCommand command);
// Changes with every installation, so that a command is never run again for an error raised
// while that same command runs.
quint64 errorCommandGeneration();

// Installs a command for the life of a scope and puts back the one before.
class ScopedErrorCommand
{
public:
    explicit ScopedErrorCommand(ErrorCommand command) : m_previous(setErrorCommand(std::move(command))) {}
    ~ScopedErrorCommand() { setErrorCommand(std::move(m_previous)); }
    ScopedErrorCommand(const ScopedErrorCommand&) = delete;
    ScopedErrorCommand& operator=(const ScopedErrorCommand&) = delete;

private:
    ErrorCommand m_previous;
};

// Where an error that nothing took is shown. Unless the program sets another, a message box
// with the text, an OK button and the stop icon, through the installed user interface.
using ErrorDisplay = std::function<void(const QString& text)>;
// Sets the display (an empty one restores the message box) and returns the one before.
ErrorDisplay setDefaultErrorDisplay(ErrorDisplay display);
void showOnDefaultErrorDisplay(const QString& text);

} // namespace tt::fw
