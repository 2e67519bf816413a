#pragma once

#include "platform/core/Error.h"

#include <QString>
#include <QStringList>

namespace tt::zip {

// The check before a written archive is sent: it reopens the archive and succeeds when the
// archive holds exactly one entry for each source file, under the file's name without its
// folder and with the file's present size, and nothing else, and every entry reads back
// whole (its checksum holds). The error names the first difference found.
[[nodiscard]] Status verifyEntries(const QString& zipPath, const QStringList& sourceFiles);

} // namespace tt::zip
