#include "MessageStyle.h"

#include <QStringList>

namespace tt::ui {

namespace {

QList<int> answersOf(int buttons)
{
    switch (buttons) {
    case kButtonsOkCancel:
        return {kAnswerOk, kAnswerCancel};
    case kButtonsAbortRetryIgnore:
        return {kAnswerAbort, kAnswerRetry, kAnswerIgnore};
    case kButtonsYesNoCancel:
        return {kAnswerYes, kAnswerNo, kAnswerCancel};
    case kButtonsYesNo:
        return {kAnswerYes, kAnswerNo};
    case kButtonsRetryCancel:
        return {kAnswerRetry, kAnswerCancel};
    default:
        return {kAnswerOk};
    }
}

MessageIcon iconOf(int group)
{
    switch (group) {
    case kIconStop:
        return MessageIcon::Stop;
    case kIconQuestion:
        return MessageIcon::Question;
    case kIconExclamation:
        return MessageIcon::Exclamation;
    case kIconInformation:
        return MessageIcon::Information;
    default:
        return MessageIcon::None;
    }
}

QString iconName(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Stop:
        return QStringLiteral("stop icon");
    case MessageIcon::Question:
        return QStringLiteral("question icon");
    case MessageIcon::Exclamation:
        return QStringLiteral("exclamation icon");
    case MessageIcon::Information:
        return QStringLiteral("information icon");
    case MessageIcon::None:
        break;
    }
    return QStringLiteral("no icon");
}

} // namespace

MessageStyle MessageStyle::decode(int style)
{
    // A negative style is no style the box knows; it shows a plain OK box.
    const int value = style < 0 ? 0 : style;
    MessageStyle s;
    const int buttons = value & 0x0F;
    s.answers = answersOf(buttons);
    s.buttons = s.answers.size() == 1 ? kButtonsOk : buttons;
    s.icon = iconOf(value & 0xF0);
    const int index = (value & 0xF00) >> 8;
    s.defaultIndex = index < s.answers.size() ? index : 0;
    return s;
}

int MessageStyle::escapeAnswer() const
{
    if (answers.contains(kAnswerCancel))
        return kAnswerCancel;
    if (answers.size() == 1)
        return answers.front();
    return 0;
}

QString answerName(int answer)
{
    switch (answer) {
    case kAnswerTimedOut:
        return QStringLiteral("timed out");
    case kAnswerOk:
        return QStringLiteral("OK");
    case kAnswerCancel:
        return QStringLiteral("Cancel");
    case kAnswerAbort:
        return QStringLiteral("Abort");
    case kAnswerRetry:
        return QStringLiteral("Retry");
    case kAnswerIgnore:
        return QStringLiteral("Ignore");
    case kAnswerYes:
        return QStringLiteral("Yes");
    case kAnswerNo:
        return QStringLiteral("No");
    default:
        return QStringLiteral("answer %1").arg(answer);
    }
}

QString describeStyle(int style)
{
    const MessageStyle s = MessageStyle::decode(style);
    QStringList buttons;
    for (int answer : s.answers)
        buttons << answerName(answer);
    static const char* const kOrdinals[] = {"first", "second", "third"};
    return QStringLiteral("%1 (%2, %3, %4 button default)")
        .arg(style)
        .arg(buttons.join(u'/'), iconName(s.icon), QLatin1String(kOrdinals[s.defaultIndex]));
}

} // namespace tt::ui
