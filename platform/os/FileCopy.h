#pragma once

#include "platform/core/Error.h"
#include "platform/os/AtomicFile.h"

#include <QString>

namespace tt::os {

// Copies a file so that the copy only ever appears complete: the bytes go to a hidden
// temporary file in the target's folder, which takes the target name only when it holds as
// many bytes as the source and has reached the disk. A failed copy leaves no file under the
// target name (and, with Replace, the old target as it was). The copy carries the source's
// modification time. Fails when the source is missing or is no regular file, when the
// source changes size while it is copied, and, with Refuse, when the target exists.
[[nodiscard]] Status copyFileComplete(const QString& source, const QString& target, ExistingTarget existing);

// Moves a file onto the target path, replacing a file of that name. Within one file system
// it is renamed: the file is never under both names nor under neither, and the move reaches
// the disk with the next sync of the two folders (syncFolder), which is the caller's. Across
// file systems it is copied as copyFileComplete copies (its bytes synced) and the source is
// deleted once the copy is complete. A move that fails leaves the source where it was, and
// says so when the copy was made but the source could not be deleted.
[[nodiscard]] Status moveFile(const QString& source, const QString& target);

// Removes a file; a file that is not there (any more) counts as removed.
[[nodiscard]] Status removeIfPresent(const QString& path);

} // namespace tt::os
