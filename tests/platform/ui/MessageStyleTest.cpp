#include "platform/ui/MessageStyle.h"

#include <gtest/gtest.h>

namespace tt::ui {
namespace {

struct StyleRow
{
    int style;
    QList<int> answers;
    MessageIcon icon;
    int defaultAnswer;
    int escapeAnswer;
};

class MessageStyleDecode : public ::testing::TestWithParam<StyleRow>
{};

TEST_P(MessageStyleDecode, TakesTheSumApartByGroup)
{
    const StyleRow& row = GetParam();
    const MessageStyle s = MessageStyle::decode(row.style);
    EXPECT_EQ(s.answers, row.answers);
    EXPECT_EQ(s.icon, row.icon);
    EXPECT_EQ(s.defaultAnswer(), row.defaultAnswer);
    EXPECT_EQ(s.escapeAnswer(), row.escapeAnswer);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Styles, MessageStyleDecode, ::testing::Values(
    StyleRow{0, {kAnswerOk}, MessageIcon::None, kAnswerOk, kAnswerOk},
    // A caller folding Yes/No and the stop icon into the button code, plus the stop icon.
    StyleRow{20 + 16, {kAnswerYes, kAnswerNo}, MessageIcon::Question, kAnswerYes, 0},
    StyleRow{kButtonsYesNo + kIconQuestion + kDefaultSecond, {kAnswerYes, kAnswerNo}, MessageIcon::Question, kAnswerNo, 0},
    StyleRow{kButtonsOkCancel + kIconExclamation, {kAnswerOk, kAnswerCancel}, MessageIcon::Exclamation, kAnswerOk, kAnswerCancel},
    StyleRow{kButtonsAbortRetryIgnore + kIconStop + kDefaultThird, {kAnswerAbort, kAnswerRetry, kAnswerIgnore}, MessageIcon::Stop, kAnswerIgnore, 0},
    StyleRow{kButtonsYesNoCancel + kIconInformation + kDefaultSecond, {kAnswerYes, kAnswerNo, kAnswerCancel}, MessageIcon::Information, kAnswerNo, kAnswerCancel},
    // A default button the box does not have falls back to the first.
    StyleRow{kButtonsRetryCancel + kDefaultThird, {kAnswerRetry, kAnswerCancel}, MessageIcon::None, kAnswerRetry, kAnswerCancel},
    StyleRow{7, {kAnswerOk}, MessageIcon::None, kAnswerOk, kAnswerOk},
    StyleRow{80, {kAnswerOk}, MessageIcon::None, kAnswerOk, kAnswerOk},
    StyleRow{-1, {kAnswerOk}, MessageIcon::None, kAnswerOk, kAnswerOk}));
// clang-format on

} // namespace
} // namespace tt::ui
