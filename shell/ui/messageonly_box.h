#pragma once

#include "libs/common/ui/standalone_form.h"
#include "platform/core/Value.h"

#include <chrono>
#include <optional>
#include <vector>

class QFrame;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace tt::shell {

// The timed message box: a message that closes itself when its time has run out, a strip
// filling meanwhile, and OK (also Esc). Its time counts elapsed time, so the time of day
// (midnight among it) cannot cut it short. Without a time it waits for OK alone.
class messageonly_box : public fw::standalone_form
{
    Q_OBJECT
public:
    messageonly_box(const QString& tcMessageText, std::optional<double> tnTimeToWaitForResponse,
                    QWidget* parent = nullptr);

    // Opens the box modally and waits until it closes.
    static void showMessage(const QString& tcMessageText, std::optional<double> tnTimeToWaitForResponse);
    // The window "MessageOnly" of the windows-by-name registry: the message and the seconds
    // (which may be left out); it gives nothing back.
    static Value open(QObject* opener, const std::vector<Value>& args);

    // One tick of tmrWait (every 100 ms): the strip follows the time gone; once it is over
    // the box presses its own OK.
    void Timer();

    std::chrono::milliseconds nStartTime{0}; // elapsed time when the box opened
    std::chrono::milliseconds nEndTime{0};   // and when it closes by itself
    QPlainTextEdit* edtMessage = nullptr;
    QPushButton* cmdOk = nullptr;
    QFrame* shpBottom = nullptr;
    QFrame* shpTop = nullptr;
    QTimer* tmrWait = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace tt::shell
