#pragma once

#include "platform/core/Error.h"

#include <QString>

namespace tt::os {

// Turns a file name that came from outside (a server listing, an archive entry, a report)
// into the path of a file directly inside the folder. Only a plain name passes: it fails on
// an empty name, a name with "/" or "\", "." and ".." (and any name of dots and blanks only),
// a drive or stream name (":"), and NUL or other control characters.
[[nodiscard]] Result<QString> childPath(const QString& folder, const QString& nameFromOutside);

} // namespace tt::os
