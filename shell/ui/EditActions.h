#pragma once

#include <QString>

class QAction;
class QWidget;

namespace tt::shell {

// Makes the action one of the Edit popup's standard actions ("UNDO", "REDO", "CUT", "COPY",
// "PASTE", "CLEAR", "FIND", "FINDAGAIN", "REPLACE") on the focused text box, with its key.
void setUpEditAction(QAction* action, const QString& kind, const QString& key);

// Runs the action on a text widget (a line edit, a plain or rich text edit); false when the
// widget is none of them. Find and Replace open the small find window on it.
bool runEditAction(const QString& kind, QWidget* target);

// The text the find window looked for last ("Find Again" looks for it once more).
QString lastFindText();

} // namespace tt::shell
