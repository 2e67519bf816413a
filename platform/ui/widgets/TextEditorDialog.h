#pragma once

#include "platform/ui/TextFileContent.h"

#include <QDialog>

class QDialogButtonBox;
class QPlainTextEdit;
class QPushButton;

namespace tt::ui {

// The modal editor window on one text file. Save writes the file (in its own encoding and
// line ends) and closes; closing with unsaved changes asks whether to save them.
class TextEditorDialog : public QDialog
{
    Q_OBJECT
public:
    TextEditorDialog(TextFileContent content, const QString& caption, bool readOnly,
                     QWidget* parent = nullptr);

    // True once the user saved a change.
    bool saved() const { return m_saved; }

    QPlainTextEdit* editor() const { return m_editor; }
    // nullptr when the file is shown read-only.
    QPushButton* saveButton() const;

    void reject() override;

private:
    QString currentText() const;
    bool save();

    TextFileContent m_content;
    QPlainTextEdit* m_editor = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    bool m_saved = false;
};

} // namespace tt::ui
