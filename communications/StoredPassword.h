#pragma once

#include "platform/core/Error.h"

#include <QString>

namespace tt::comm {

// The password fields of ChInfo and SiteInfo hold their text protected, under the key file
// of the data folder. A stored value from an older database in plain text still reads.

// The form to store for a password the user typed ("" stays "").
[[nodiscard]] Result<QString> protectPassword(const QString& plain);
// The plain text of a stored value, for the one place that uses it.
[[nodiscard]] Result<QString> revealPassword(const QString& stored);

} // namespace tt::comm
