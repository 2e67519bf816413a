#pragma once

#include <QList>
#include <QString>

namespace tt::ui {

// A message box style is the sum of one value from each group below (the values are added,
// so a caller's 20 + 16 reads as 36: Yes/No with the question icon).

// Buttons.
inline constexpr int kButtonsOk = 0;
inline constexpr int kButtonsOkCancel = 1;
inline constexpr int kButtonsAbortRetryIgnore = 2;
inline constexpr int kButtonsYesNoCancel = 3;
inline constexpr int kButtonsYesNo = 4;
inline constexpr int kButtonsRetryCancel = 5;

// Icon.
inline constexpr int kIconNone = 0;
inline constexpr int kIconStop = 16;
inline constexpr int kIconQuestion = 32;
inline constexpr int kIconExclamation = 48;
inline constexpr int kIconInformation = 64;

// Default button.
inline constexpr int kDefaultFirst = 0;
inline constexpr int kDefaultSecond = 256;
inline constexpr int kDefaultThird = 512;

// Answer codes.
inline constexpr int kAnswerTimedOut = -1;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerAbort = 3;
inline constexpr int kAnswerRetry = 4;
inline constexpr int kAnswerIgnore = 5;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

enum class MessageIcon { None, Stop, Question, Exclamation, Information };

// A style value taken apart. Each group is read from its own digit of the value, as the
// system's message box reads it: a button group outside 0-5 shows OK alone, an icon group
// outside the four icons shows none, and a default button the box does not have falls
// back to the first.
struct MessageStyle
{
    int buttons = kButtonsOk; // one of the kButtons values
    MessageIcon icon = MessageIcon::None;
    int defaultIndex = 0;          // index into answers
    QList<int> answers{kAnswerOk}; // the answer code of each button, left to right

    static MessageStyle decode(int style);

    int defaultAnswer() const { return answers.value(defaultIndex, kAnswerOk); }
    bool offers(int answer) const { return answers.contains(answer); }
    // The answer that Esc or closing the window gives: Cancel when the box has it, the
    // single button of a one-button box; 0 when the box has no such way out.
    int escapeAnswer() const;
};

// "Yes", "No", "timed out" ... for diagnostics.
QString answerName(int answer);
// "36 (Yes/No, question icon, first button default)" for diagnostics.
QString describeStyle(int style);

} // namespace tt::ui
