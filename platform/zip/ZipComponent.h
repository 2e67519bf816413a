#pragma once

#include "platform/core/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tt::zip {

// One entry of an opened archive.
struct ZipEntry
{
    QString FileName; // as stored: folders separated by "/", a folder entry ends in "/"
    qint64 uncompressedSize = 0;
    bool isFolder = false;
};

// The zip component of the session programs and the update check: writes an archive of
// single files, and reads and unpacks one. Numeric results are 1 for success and 0 for
// failure; lastError() then says why (never with the password).
//
// Writing: NewZip, AppendFiles for each file, WriteZipAndClose. The archive is an ordinary
// zip; each file is stored under its own name without its folder, deflated, except files that
// are compressed already (by their extension, in any letter case: JPG, JPEG, PNG, GIF, TIF,
// TIFF, PDF, ZIP), which are stored as they are.
// Reading: DiscardPaths and SetPassword as needed, OpenZip, FileCount, GetEntryByIndex,
// UnzipMatchingInto. NewZip and OpenZip each start afresh; DiscardPaths and the password
// stay as set.
class ZipComponent
{
public:
    ZipComponent();
    ~ZipComponent();
    ZipComponent(const ZipComponent&) = delete;
    ZipComponent& operator=(const ZipComponent&) = delete;

    // Unpacking drops the folders stored in entry names: every file lands directly in the
    // target folder (a later entry of the same name replaces an earlier one).
    bool DiscardPaths = false;

    // Starts an archive to be written at the path; nothing is written before WriteZipAndClose.
    [[nodiscard]] int NewZip(const QString& path);
    // Adds one regular file, stored under its file name. The second argument (recurse into
    // folders) must be 0: a folder is never added. Fails for a missing file and for a name
    // already in the archive.
    [[nodiscard]] int AppendFiles(const QString& file, int recurse);
    // Writes the archive under a hidden temporary name beside the path of NewZip, straight to
    // disk (the files are read a chunk at a time, never held whole), and renames it onto that
    // path, replacing a file of that name and keeping its permission bits; on failure no file
    // of that name is made or changed and no temporary file stays behind.
    // Fails when no file was added. Either way the pending archive is done with.
    [[nodiscard]] int WriteZipAndClose();
    // Whether WriteZipAndClose brings the archive to the disk before it takes its name, so
    // that it survives a power cut (on unless switched off). An archive that lives only for
    // the step that made it does without.
    void setSyncToDisk(bool sync) { m_syncToDisk = sync; }

    // The password of encrypted entries (traditional PKWARE and AES); empty for none.
    void SetPassword(const QString& password);
    [[nodiscard]] int OpenZip(const QString& path);
    // The number of entries of the opened archive, folder entries included; 0 when none is open.
    int FileCount() const;
    // The entry at index (from 0), or nothing outside 0 .. FileCount() - 1.
    std::optional<ZipEntry> GetEntryByIndex(int index) const;
    // Unpacks every entry whose stored name matches the Windows pattern (any letter case)
    // into the existing folder, each file through a temporary file renamed onto its name
    // (replacing a file there) and carrying the entry's time. The entry names are checked
    // first: when one of the matching entries would land outside the folder or is a symbolic
    // link, nothing is unpacked. Without DiscardPaths the stored folders are made as needed.
    // A pattern matching nothing succeeds. The third argument has no effect.
    [[nodiscard]] int UnzipMatchingInto(const QString& folder, const QString& pattern, int verbose);

    // Why the last call that returned 0 failed.
    QString lastError() const { return m_lastError; }

private:
    struct Reader;

    int failed(const QString& why);
    int succeeded();
    void forgetPassword();

    QString m_newZipPath;
    QStringList m_filesToAdd;
    QStringList m_namesToAdd;
    QByteArray m_password;
    bool m_syncToDisk = true;
    std::unique_ptr<Reader> m_reader;
    QString m_lastError;
};

} // namespace tt::zip
