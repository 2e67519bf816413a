#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace tt::fw {
class ql_checkbox;
class ql_commandbutton;
} // namespace tt::fw

namespace tt::comm {

// Buttons and check boxes of the main window and its pages, named, captioned and placed at
// their designed geometry.
fw::ql_commandbutton* addButton(QWidget* parent, const QString& name, const QString& caption,
                                const QRect& at);
fw::ql_checkbox* addCheckBox(QWidget* parent, const QString& name, const QString& caption, const QRect& at);

} // namespace tt::comm
