#include "MessageDialog.h"

#include "platform/ui/MessageStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <utility>

namespace tt::ui {

namespace {

constexpr std::array<std::pair<int, QMessageBox::StandardButton>, 7> kButtons{{
    {kAnswerOk, QMessageBox::Ok},
    {kAnswerCancel, QMessageBox::Cancel},
    {kAnswerAbort, QMessageBox::Abort},
    {kAnswerRetry, QMessageBox::Retry},
    {kAnswerIgnore, QMessageBox::Ignore},
    {kAnswerYes, QMessageBox::Yes},
    {kAnswerNo, QMessageBox::No},
}};

QMessageBox::StandardButton buttonFor(int answer)
{
    for (const auto& [code, button] : kButtons) {
        if (code == answer)
            return button;
    }
    return QMessageBox::Ok;
}

int answerFor(QMessageBox::StandardButton button)
{
    for (const auto& [code, b] : kButtons) {
        if (b == button)
            return code;
    }
    return 0;
}

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Messages break lines with CR LF or with a lone CR, as the old runtime's boxes did; Qt
// breaks plain text only at LF.
QString withLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

int execMessageBox(QWidget* parent, const QString& text, int style, const QString& title,
                   std::optional<std::chrono::milliseconds> timeout)
{
    const MessageStyle decoded = MessageStyle::decode(style);
    QMessageBox box(parent);
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);
    box.setText(withLineBreaks(text));
    box.setTextFormat(Qt::PlainText);
    box.setIcon(qtIcon(decoded.icon));
    QList<QPushButton*> buttons;
    for (int answer : decoded.answers)
        buttons << box.addButton(buttonFor(answer));
    box.setDefaultButton(buttons.value(decoded.defaultIndex));
    if (const int escape = decoded.escapeAnswer())
        box.setEscapeButton(box.button(buttonFor(escape)));

    bool timedOut = false;
    QTimer ticker;
    QElapsedTimer elapsed;
    if (timeout) {
        ticker.setInterval(100);
        QObject::connect(&ticker, &QTimer::timeout, &box, [&] {
            if (elapsed.elapsed() >= timeout->count()) {
                timedOut = true;
                ticker.stop();
                box.done(0);
            }
        });
        elapsed.start();
        ticker.start();
    }
    box.exec();
    if (timedOut)
        return kAnswerTimedOut;
    const int answer = answerFor(box.standardButton(box.clickedButton()));
    if (answer != 0)
        return answer;
    // Closed without a button (Esc on a box Qt let close): the way out the box offers.
    return decoded.escapeAnswer() != 0 ? decoded.escapeAnswer() : decoded.defaultAnswer();
}

} // namespace tt::ui
