#pragma once

#include "platform/core/Error.h"

#include <QString>
#include <QStringList>

namespace tt::zip {

// Where an archive entry lands inside a folder.
struct EntryTarget
{
    QStringList folders; // folders to make first, outermost first; each inside the target folder
    QString filePath;    // the file to write; empty for a folder entry
};

// Turns an entry name (which comes from outside) into a place inside the folder, or says why
// the entry may not be unpacked. With discardPaths only the last part of the name counts
// ("/" and "\" both end a folder part), so every file lands directly in the folder and a
// folder entry lands nowhere. Otherwise the name's parts (separated by "/", the zip
// separator) must each be a plain file name as tt::os::childPath takes it: an absolute name,
// an empty part, ".", "..", a drive, a "\" or a control character refuses the entry.
[[nodiscard]] Result<EntryTarget> entryTarget(const QString& folder, const QString& entryName,
                                              bool discardPaths);

// The name as it may appear in a message: control characters shown as "?".
QString printableEntryName(QString name);

} // namespace tt::zip
