#pragma once

#include "shell/errors/SystemInfoText.h"

#include <functional>
#include <optional>

class QObject;

namespace tt::shell {

// Where an error happened, as the windows' layer knows it: the active window with its active
// control, and the data session to describe (the active window's, else the failing
// object's window's, else the default session).
struct ErrorContext
{
    std::optional<ActiveWindowFacts> active;
    int sessionNumber = 1;
};
using ErrorContextProbe = std::function<ErrorContext(QObject* failingObject)>;
// Installs the windows' layer's probe (an empty one restores the plain one, which finds the
// open window holding the focus and describes the default session).
void setErrorContextProbe(ErrorContextProbe probe);

// The caption of the active page of a window's page frame pfMain, when it has one.
using ActivePageReader = std::function<std::optional<QString>(const QObject* window)>;
void setActivePageReader(ActivePageReader reader);

// Takes the snapshot of the moment: the error, the context, the machine (machineInfoSource),
// the frames given, the session's open work areas (read only: nothing moves), the globals
// and the open windows' properties.
SystemInfoSnapshot collectSystemInfo(int number, const QString& message, const QString& method, int line,
                                     QObject* failingObject, std::vector<fw::CallFrame> frames);

// The properties of an open window that the text lists: its name, caption, size, position,
// visibility, the properties its own classes declare and its dynamic ones. Values that are
// objects (a control, a password box among them) are never listed.
FormFacts formFacts(const QObject* window);

} // namespace tt::shell
