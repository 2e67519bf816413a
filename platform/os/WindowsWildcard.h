#pragma once

#include <QStringView>

namespace tt::os {

// Matches a file name against a Windows file pattern, ignoring case:
//   "*" any run of characters (also none), "?" exactly one character, anything else itself.
// Two conventions of Windows listings hold as well: a pattern ending in ".*" also matches a
// name without an extension ("*.*" matches every name, "README.*" matches "README"), and a
// pattern ending in "." matches only names without a dot ("*." lists names without extension).
// No character classes: "[" and "]" are ordinary characters.
bool windowsWildcardMatch(QStringView pattern, QStringView name);

} // namespace tt::os
