#pragma once

#include "platform/core/Error.h"

#include <QList>
#include <QString>

namespace tt::os {

// One key of a keystroke text with the modifiers held down while it is struck.
struct KeyStroke
{
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    QString key; // one character, or a key name in upper case ("ENTER", "F5", "PGDN")

    bool operator==(const KeyStroke&) const = default;
};

// Parses keystroke text in the usual "send keys" notation: every key may be preceded by "^"
// (Ctrl), "+" (Shift) and "%" (Alt); a key is one character, "~" (Enter), or a name in
// braces: "{ENTER}", "{TAB}", "{ESC}", "{F1}" to "{F16}", "{HOME}", "{PGDN}" ..., and
// "{+}", "{^}", "{%}", "{~}", "{{}", "{}}", "{(}", "{)}" for those characters themselves.
// Groups in parentheses and repeat counts are refused, as is a modifier without a key.
[[nodiscard]] Result<QList<KeyStroke>> parseKeys(const QString& keys);

// Strikes the keys, in order, on the X display that $DISPLAY names, as if typed: they go to
// the window that has the keyboard focus. Fails without striking anything when the text does
// not parse, when there is no display to open, when the display lacks the XTest extension or
// when a key cannot be typed on its keyboard.
[[nodiscard]] Status sendKeys(const QString& keys);
// The same on the named display (":0", "host:1").
[[nodiscard]] Status sendKeys(const QString& keys, const QString& displayName);

} // namespace tt::os
