#pragma once

#include <QString>

namespace tt::os {

// The file a relative path names below a folder when each of its parts is matched ignoring
// case, "\" standing for "/" (the suite names its marker files and pictures in the way of
// a file system that does not tell case apart). The real path when exactly one entry
// matches each part (an exact match wins over others); empty when none does. A part that
// is ".." or empty names nothing.
QString pathIgnoringCase(const QString& folder, const QString& relative);

} // namespace tt::os
