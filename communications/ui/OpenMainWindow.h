#pragma once

#include "platform/core/Value.h"

class QWidget;

namespace tt::comm {

// Opens and shows the transporter's main window for a console with the program's version.
// The caller deletes the window after the event loop unless it deleted itself on closing;
// nullptr when it could not open.
QWidget* openMainWindow(int consoleId, const tt::Value& version);

} // namespace tt::comm
