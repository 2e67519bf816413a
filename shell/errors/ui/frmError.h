#pragma once

#include "libs/common/ui/standalone_form.h"
#include "platform/core/Value.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tt::shell {

// The error dialog: the error's number, message, line and program, and what the user was
// doing. A plain modal window outside the framework. Retry is offered for 1705, 1104 and
// 1709 alone. Ok and Retry keep the user's text; the close box loses it. Esc means Ok.
class frmError : public fw::standalone_form
{
    Q_OBJECT
public:
    frmError(int tnErrorCode, const QString& tcErrorMessage, int tnLineNumber, const QString& tcProgram,
             QWidget* parent = nullptr);

    // The answer the window gives back when it unloads.
    struct Response
    {
        bool lRetry = false;
        QString cMessage;
    };

    // Opens the dialog modally and waits for its answer.
    static Response ask(int tnErrorCode, const QString& tcErrorMessage, int tnLineNumber,
                        const QString& tcProgram, QWidget* parent = nullptr);
    // The window "Error" of the windows-by-name registry: the four arguments in, the answer
    // out as a record object with lRetry and cMessage.
    static Value open(QObject* opener, const std::vector<Value>& args);
    // The Program field's text: the object's name and a colon before the program when the
    // global handler names the object whose error it is.
    static QString programText(const QString& tcProgram);

    QString cReturnVal;
    Response oResponse; // the answer, complete once the window is closed

    QLabel* lblHeading = nullptr;
    QLineEdit* txtErrorCode = nullptr;
    QPlainTextEdit* edtErrorMessage = nullptr;
    QLineEdit* txtLineNumber = nullptr;
    QLineEdit* txtProgramName = nullptr;
    QPlainTextEdit* edtUserMessage = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdRetry = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Init(int tnErrorCode, const QString& tcErrorMessage, int tnLineNumber, const QString& tcProgram);
};

} // namespace tt::shell
