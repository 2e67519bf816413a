#pragma once

#include "platform/core/Error.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <memory>

namespace tt::os {

// What a commit does when a file already has the final name.
enum class ExistingTarget { Replace, Refuse };
// Who may read the file: the usual permissions, or its owner alone (a file that holds
// secrets, from its first byte on).
enum class FileAccess { Usual, OwnerOnly };
// Whether a commit waits for the disk. Unsynced is for a new file whose loss in a power cut
// costs nothing, because the program makes it again as it made it (an empty table, settings
// that are all defaults): it still takes its name whole or not at all for every reader, but
// after a power cut it may be missing or empty.
enum class Durability { Synced, Unsynced };

// A file written under a hidden temporary name (temporaryNameFor) in the folder of its
// final name and renamed onto that name by commit(), after its bytes have reached the disk.
// Until then no file carries the final name; dropped without a commit, it leaves nothing,
// and while it is written it is held (HeldFile.h), so the clean-up of a crash's leftovers
// leaves it alone.
// A replaced file keeps its permission bits; a new one gets the usual ones (umask). An
// owner-only file is read and written by its owner alone, also when it replaces another.
class AtomicFile
{
public:
    [[nodiscard]] static Result<AtomicFile> create(const QString& finalPath,
                                                   FileAccess access = FileAccess::Usual);

    AtomicFile(AtomicFile&&) noexcept;
    AtomicFile& operator=(AtomicFile&&) noexcept;
    ~AtomicFile();

    [[nodiscard]] Status write(QByteArrayView bytes);
    // The modification time the file will carry under its final name.
    [[nodiscard]] Status setModificationTime(const QDateTime& time);
    // Flushes to disk and renames. With Refuse, an existing file of the final name (also one
    // that appears meanwhile) fails the commit and is left as it was.
    [[nodiscard]] Status commit(ExistingTarget existing, Durability durability = Durability::Synced);

    qint64 bytesWritten() const;
    QString finalPath() const;
    QString temporaryPath() const;

private:
    struct State;
    explicit AtomicFile(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

// Renames a finished file onto its final name in the same file system. With Refuse an
// existing file of that name (also one that appears meanwhile) fails the move; where the file
// system can refuse within the rename, a crash never leaves the file under both names (else
// it is linked under the new name and unlinked from the old).
[[nodiscard]] Status moveIntoPlace(const QString& from, const QString& to, ExistingTarget existing);
// The same with the names' bytes as the file system holds them (names that are not valid
// UTF-8 among them).
[[nodiscard]] Status moveIntoPlace(const QByteArray& nativeFrom, const QByteArray& nativeTo,
                                   ExistingTarget existing);

// Brings a finished file's bytes to the disk: for a file written without syncs under a
// temporary name, before it takes its final name.
[[nodiscard]] Status syncFile(const QString& path);
// Makes renames and links in the folder survive a power cut; a folder that cannot be synced
// is no error.
void syncFolder(const QString& folder);

// Writes the whole file as one step: afterwards the file holds either all of the bytes or,
// on failure, what it held before.
[[nodiscard]] Status writeFileAtomically(const QString& path, QByteArrayView bytes,
                                         ExistingTarget existing = ExistingTarget::Replace,
                                         Durability durability = Durability::Synced);

} // namespace tt::os
