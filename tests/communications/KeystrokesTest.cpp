#include "platform/os/Keystrokes.h"

#include <gtest/gtest.h>

using namespace tt;
using tt::os::KeyStroke;

namespace {

KeyStroke key(const char* k, bool ctrl = false, bool shift = false, bool alt = false)
{
    return KeyStroke{ctrl, shift, alt, QString::fromLatin1(k)};
}

TEST(Keystrokes, ParsesModifiersKeysAndNames)
{
    const std::vector<std::pair<const char*, QList<KeyStroke>>> cases{
        {"^+v", {key("v", true, true)}},
        {"%{F4}", {key("F4", false, false, true)}},
        {"ab", {key("a"), key("b")}},
        {"^a~", {key("a", true), key("ENTER")}},
        {"{+}{}}{bksp}", {key("+"), key("}"), key("BACKSPACE")}},
        {"+^%{pgdn}", {key("PGDN", true, true, true)}},
        {"", {}},
    };
    for (const auto& [text, expected] : cases) {
        const auto parsed = os::parseKeys(QString::fromLatin1(text));
        ASSERT_TRUE(parsed) << text << ": " << parsed.error().message.toStdString();
        EXPECT_EQ(*parsed, expected) << text;
    }
}

TEST(Keystrokes, RefusesWhatItCannotStrike)
{
    for (const char* text : {"^", "a+", "{ENTER", "{NOPE}", "{LEFT 3}", "+(ab)", "}", "{F17}"})
        EXPECT_FALSE(os::parseKeys(QString::fromLatin1(text))) << text;
}

TEST(Keystrokes, SendingWithoutADisplayFails)
{
    // No X server answers on this display, and bad keys fail before any display is opened.
    EXPECT_FALSE(os::sendKeys(QStringLiteral("^+v"), QStringLiteral(":97")));
    EXPECT_FALSE(os::sendKeys(QStringLiteral("^"), QStringLiteral(":97")));
}

} // namespace
