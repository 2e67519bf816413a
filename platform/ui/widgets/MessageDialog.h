#pragma once

#include <QString>

#include <chrono>
#include <optional>

class QWidget;

namespace tt::ui {

// Shows a modal QMessageBox for a summed style value and returns the answer code of the
// button pressed; with a time-out the box closes itself and returns kAnswerTimedOut.
int execMessageBox(QWidget* parent, const QString& text, int style, const QString& title,
                   std::optional<std::chrono::milliseconds> timeout);

} // namespace tt::ui
