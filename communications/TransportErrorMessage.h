#pragma once

#include <QString>

namespace tt::comm {

// Shows a failed file step of the report and archive pages: a stop icon, an OK button and
// the title "TavrelTran Error". The text names the file.
void showTransportError(const QString& text);

} // namespace tt::comm
