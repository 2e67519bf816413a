/*
 * Writes zip archives and unpacks them through libzip. One object does one or the other at a time:
 * NewZip, AppendFiles and WriteZipAndClose build an archive, while OpenZip prepares for counting,
 * describing and unpacking entries, and starting either side drops the state of the other.
 * AppendFiles only notes files; the archive is made in WriteZipAndClose, under a temporary name
 * that is then renamed. Unpacking plans all matching entries before it writes the first. The
 * methods that return success or failure through failed() and succeeded() give 0 or 1 and keep the
 * error text in m_lastError.
 */
#include "platform/zip/ZipComponent.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/HeldFile.h"
#include "platform/os/TemporaryFiles.h"
#include "platform/os/UniqueFd.h"
#include "platform/os/WindowsWildcard.h"
#include "platform/zip/ZipEntryPath.h"
#include "platform/zip/ZipHandles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace tt::zip {

namespace {

constexpr qsizetype kChunkSize = 64 * 1024;

// Unix file types as the zip format keeps them in the high half of the external attributes.
constexpr zip_uint32_t kUnixTypeMask = 0170000;
constexpr zip_uint32_t kUnixSymbolicLink = 0120000;

// libzip and the system calls take paths as bytes in the file system's encoding, not as QString.
QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool isSymbolicLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    // The high half holds a Unix mode only when the entry was made on Unix. Attributes 0xA1FF0000
    // give 0120777 after the shift, and the mask leaves 0120000, a symbolic link.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & kUnixTypeMask) == kUnixSymbolicLink;
}

// Images, PDF files and archives are compressed already: deflating them again costs time and
// saves next to nothing, so they are stored as they are.
bool storedAsIs(const QString& name)
{
    static const QStringList kinds{QStringLiteral("JPG"), QStringLiteral("JPEG"), QStringLiteral("PNG"),
                                   QStringLiteral("GIF"), QStringLiteral("TIF"),  QStringLiteral("TIFF"),
                                   QStringLiteral("PDF"), QStringLiteral("ZIP")};
    // Only the last suffix counts, in either case: "scan.PDF" is stored, "scan.pdf.txt" is
    // deflated.
    return kinds.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive);
}

QString entryName(zip_t* archive, zip_uint64_t index)
{
    const char* name = zip_get_name(archive, index, 0);
    // A name libzip cannot give becomes an empty string.
    return name ? QString::fromUtf8(name) : QString();
}

// A hidden file beside the archive's final name (os::temporaryNameFor) that libzip writes
// the archive into, so that a large archive streams to disk instead of being held in memory.
// Held while it lives (os::holdOpenFile), so that the clean-up of a crash's leftovers spares
// it and libzip's working file beside it. Removed when it goes, unless it was moved into place.
class TemporaryArchive
{
public:
    // Makes the empty file at once, so that the name is taken before libzip starts. Until that has
    // worked m_temporary stays empty, and the destructor has nothing to remove.
    [[nodiscard]] static Result<TemporaryArchive> create(const QString& finalPath)
    {
        const QFileInfo info(finalPath);
        if (info.fileName().isEmpty())
            return fail(QStringLiteral("No file name in %1").arg(finalPath));
        TemporaryArchive archive;
        // Absolute, so that a later change of the working directory cannot send the rename
        // elsewhere.
        archive.m_final = info.absoluteFilePath();
        archive.m_folder = info.absolutePath();
        // The name is shortened so that libzip's own working name beside this one stays
        // within the usual 255 bytes.
        for (int attempt = 0; attempt < 16; ++attempt) {
            const QString candidate = QDir(archive.m_folder).filePath(os::temporaryNameFor(info.fileName()));
            // O_EXCL makes the call fail when the name exists, so a file made by someone else is
            // never taken over.
            os::UniqueFd fd(
                ::open(nativePath(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (fd) {
                (void)os::holdOpenFile(fd.get());
                archive.m_temporary = candidate;
                archive.m_held = std::move(fd);
                return archive;
            }
            // Only a name already taken is worth another try; a missing folder or a lack of rights
            // would fail the same way each time.
            if (errno != EEXIST)
                return fail(
                    QStringLiteral("Cannot create a file in %1: %2").arg(archive.m_folder, errnoText(errno)));
        }
        return fail(QStringLiteral("Cannot find a free temporary name in %1").arg(archive.m_folder));
    }

    // Empties the other object's temporary name, so that only one of the two destructors removes
    // the file.
    TemporaryArchive(TemporaryArchive&& other) noexcept
        : m_final(std::move(other.m_final)), m_folder(std::move(other.m_folder)),
          m_temporary(std::exchange(other.m_temporary, {})), m_held(std::move(other.m_held))
    {}
    TemporaryArchive& operator=(TemporaryArchive&&) = delete;
    TemporaryArchive(const TemporaryArchive&) = delete;
    TemporaryArchive& operator=(const TemporaryArchive&) = delete;
    ~TemporaryArchive()
    {
        // An empty name means the file was moved into place, was handed to another object or was
        // never made.
        if (!m_temporary.isEmpty())
            ::unlink(nativePath(m_temporary).constData());
    }

    QString temporaryPath() const { return m_temporary; }

    // Gives the written archive the permission bits of the file it replaces, brings its bytes
    // to the disk when asked and renames it onto the final name.
    [[nodiscard]] Status commit(bool syncToDisk)
    {
        // Opened anew by name, because m_held still refers to the file that create() made, not to
        // the one libzip put in its place.
        os::UniqueFd fd(::open(nativePath(m_temporary).constData(), O_RDONLY | O_CLOEXEC));
        if (!fd)
            return fail(
                QStringLiteral("Cannot reopen %1 after writing it: %2").arg(m_final, errnoText(errno)));
        // libzip put a new file in its place: hold that one until it has its name.
        (void)os::holdOpenFile(fd.get());
        struct stat st
        {};
        // Replacing a file of mode 0640 gives the new one 0640 as well; when there is no regular
        // file under the final name, the mode stays as it is.
        if (::stat(nativePath(m_final).constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::fchmod(fd.get(), st.st_mode & 07777);
        // Done before the rename, so that after a power cut the final name does not refer to bytes
        // that never reached the disk.
        if (syncToDisk && ::fsync(fd.get()) != 0)
            return fail(QStringLiteral("Cannot write %1 to disk: %2").arg(m_final, errnoText(errno)));
        // Closed by hand rather than by the destructor, because a close can report a late write
        // error and the rename must not follow one.
        if (fd.reset() != 0)
            return fail(QStringLiteral("Cannot close %1: %2").arg(m_final, errnoText(errno)));
        if (auto moved = os::moveIntoPlace(m_temporary, m_final, os::ExistingTarget::Replace); !moved)
            return moved;
        // Cleared only after the move has succeeded. On each earlier return the name is still set,
        // and the destructor removes the file.
        m_temporary.clear();
        // Makes the rename survive a power cut; a folder that cannot be synced is no error.
        if (syncToDisk)
            os::syncFolder(m_folder);
        return {};
    }

private:
    TemporaryArchive() = default;

    QString m_final;
    QString m_folder;
    QString m_temporary;
    // The descriptor from create(), kept open for as long as the object lives.
    os::UniqueFd m_held;
};

// libzip reads the files only while it writes the archive in zip_close(), a chunk at a time.
Status writeArchive(const QString& path, const QStringList& files, const QStringList& names)
{
    int code = 0;
    // The path already exists as the empty file from TemporaryArchive; ZIP_TRUNCATE makes libzip
    // start afresh whatever it holds.
    ArchiveHandle archive(zip_open(nativePath(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive)
        return fail(QStringLiteral("Cannot start an archive: %1").arg(ZipError(code).text()));

    ZipError error;
    // The two lists run in parallel: names.at(i) is the entry name for files.at(i).
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Start 0 and length -1 take in the whole file.
        SourceHandle source(zip_source_file_create(nativePath(files.at(i)).constData(), 0, -1, error.get()));
        if (!source)
            return fail(QStringLiteral("Cannot read %1: %2").arg(files.at(i), error.text()));
        const zip_int64_t index =
            zip_file_add(archive.get(), names.at(i).toUtf8().constData(), source.get(), ZIP_FL_ENC_UTF_8);
        if (index < 0)
            return fail(QStringLiteral("Cannot add %1: %2").arg(files.at(i), errorText(archive.get())));
        // libzip takes over the source only when adding it succeeds. Releasing it earlier would
        // leak it after a failure, and not releasing it would free it twice.
        source.release(); // now the archive's
        if (storedAsIs(names.at(i)) &&
            zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)
            return fail(QStringLiteral("Cannot store %1: %2").arg(files.at(i), errorText(archive.get())));
    }
    // A source file that can no longer be read shows up here. After a failure the archive still
    // exists, so its error text can be read and the handle discards it.
    if (zip_close(archive.get()) != 0)
        return fail(QStringLiteral("Cannot make the archive: %1").arg(errorText(archive.get())));
    archive.release(); // zip_close freed it
    return {};
}

// Writes one entry through a temporary file; a wrong password or a damaged entry leaves
// nothing under the final name.
Status unpackEntry(zip_t* archive, zip_uint64_t index, const QString& name, const QString& path,
                   const char* password)
{
    // For messages only; the entry itself is reached by its index.
    const QString shown = printableEntryName(name);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0)
        return fail(
            QStringLiteral("Cannot read the archive entry \"%1\": %2").arg(shown, errorText(archive)));
    // A null password means none was set; opening an encrypted entry then fails here.
    EntryFileHandle entry(zip_fopen_index_encrypted(archive, index, 0, password));
    if (!entry)
        return fail(
            QStringLiteral("Cannot open the archive entry \"%1\": %2").arg(shown, errorText(archive)));
    auto file = os::AtomicFile::create(path);
    if (!file)
        return tl::unexpected(file.error());

    QByteArray chunk(kChunkSize, Qt::Uninitialized);
    zip_int64_t n = 0;
    // One chunk at a time, so memory use does not depend on the size of the entry. Zero marks the
    // end and a negative count an error, which is told apart after the loop.
    while ((n = zip_fread(entry.get(), chunk.data(), zip_uint64_t(chunk.size()))) > 0) {
        if (auto written = file->write(QByteArrayView(chunk.constData(), qsizetype(n))); !written)
            return written;
    }
    if (n < 0)
        return fail(
            QStringLiteral("Cannot unpack the archive entry \"%1\": %2").arg(shown, errorText(entry.get())));
    // Compares the bytes written with the size the archive states, where it states one, so a short
    // entry is not committed.
    if ((stat.valid & ZIP_STAT_SIZE) && file->bytesWritten() != qint64(stat.size))
        return fail(QStringLiteral("The archive entry \"%1\" did not unpack whole").arg(shown));
    // Set after the last write, since writing would change the time again.
    if (stat.valid & ZIP_STAT_MTIME) {
        if (auto timed = file->setModificationTime(QDateTime::fromSecsSinceEpoch(stat.mtime)); !timed)
            return timed;
    }
    return file->commit(os::ExistingTarget::Replace);
}

} // namespace

// Holds the open archive; a null m_reader means that none is open.
struct ZipComponent::Reader
{
    ArchiveHandle archive;
};

ZipComponent::ZipComponent() = default;

ZipComponent::~ZipComponent()
{
    forgetPassword();
}

// Returns the 0 that callers pass on, so that a failure is recorded and returned in one statement.
int ZipComponent::failed(const QString& why)
{
    m_lastError = why;
    return 0;
}

// Clears the earlier message, so that m_lastError describes the latest call that reports through
// these two helpers.
int ZipComponent::succeeded()
{
    m_lastError.clear();
    return 1;
}

void ZipComponent::forgetPassword()
{
    // Overwrites the bytes first, because clear() alone could leave the password in released
    // memory.
    m_password.fill('\0');
    m_password.clear();
}

// Touches no file yet. An empty path leaves m_newZipPath empty, which the later calls take to mean
// that no archive was started.
int ZipComponent::NewZip(const QString& path)
{
    m_reader.reset();
    m_filesToAdd.clear();
    m_namesToAdd.clear();
    m_newZipPath = path;
    if (path.isEmpty())
        return failed(QStringLiteral("No path was given for the archive"));
    return succeeded();
}

int ZipComponent::AppendFiles(const QString& file, int recurse)
{
    if (m_newZipPath.isEmpty())
        return failed(QStringLiteral("No archive was started"));
    if (recurse != 0)
        return failed(QStringLiteral("Folders are not added to an archive"));
    const QFileInfo info(file);
    if (!info.isFile())
        return failed(QStringLiteral("%1 is no file").arg(file));
    const QString name = info.fileName();
    // Entries are named without their folder, so /a/x.pdf and /b/x.pdf cannot both be added.
    if (m_namesToAdd.contains(name))
        return failed(QStringLiteral("The archive already holds a file named %1").arg(name));
    // The file is read only in WriteZipAndClose, so its path must not depend on the working
    // directory, and changes made to it until then go into the archive.
    m_filesToAdd.append(info.absoluteFilePath());
    m_namesToAdd.append(name);
    return succeeded();
}

int ZipComponent::WriteZipAndClose()
{
    // The state is taken out before anything can fail, so the object is ready for a new archive
    // whatever the outcome. A second call in a row reports that no archive was started.
    const QString path = std::exchange(m_newZipPath, {});
    const QStringList files = std::exchange(m_filesToAdd, {});
    const QStringList names = std::exchange(m_namesToAdd, {});
    if (path.isEmpty())
        return failed(QStringLiteral("No archive was started"));
    if (files.isEmpty())
        return failed(QStringLiteral("No file was added to %1").arg(path));

    // A failure from here on leaves through the destructor of this object, which removes the
    // temporary file; the final name is touched only in commit().
    auto temporary = TemporaryArchive::create(path);
    if (!temporary)
        return failed(temporary.error().message);
    if (auto written = writeArchive(temporary->temporaryPath(), files, names); !written)
        return failed(QStringLiteral("%1: %2").arg(path, written.error().message));
    if (auto committed = temporary->commit(m_syncToDisk); !committed)
        return failed(committed.error().message);
    return succeeded();
}

void ZipComponent::SetPassword(const QString& password)
{
    // The old bytes are overwritten before the new password takes their place.
    forgetPassword();
    m_password = password.toUtf8();
}

int ZipComponent::OpenZip(const QString& path)
{
    // The previous archive is let go even when the new one does not open, so after a failure none
    // is open.
    m_reader.reset();
    m_newZipPath.clear();
    m_filesToAdd.clear();
    m_namesToAdd.clear();
    int code = 0;
    ArchiveHandle archive(zip_open(nativePath(path).constData(), ZIP_RDONLY, &code));
    if (!archive)
        return failed(QStringLiteral("Cannot open the archive %1: %2").arg(path, ZipError(code).text()));
    m_reader = std::make_unique<Reader>(Reader{std::move(archive)});
    return succeeded();
}

int ZipComponent::FileCount() const
{
    if (!m_reader)
        return 0;
    const zip_int64_t count = zip_get_num_entries(m_reader->archive.get(), 0);
    // No archive gives 0, and so does a negative count from libzip; a count beyond the range of
    // int is cut to its maximum.
    return int(std::clamp<zip_int64_t>(count, 0, std::numeric_limits<int>::max()));
}

std::optional<ZipEntry> ZipComponent::GetEntryByIndex(int index) const
{
    // Covers a missing archive as well, because FileCount() is then 0 and no index passes.
    if (index < 0 || index >= FileCount())
        return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_reader->archive.get(), zip_uint64_t(index), 0, &stat) != 0)
        return std::nullopt;
    ZipEntry entry;
    entry.FileName = entryName(m_reader->archive.get(), zip_uint64_t(index));
    // An unknown size is reported as 0, just like that of an empty entry.
    entry.uncompressedSize = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
    // The zip format marks a folder by a trailing slash, as in "scans/".
    entry.isFolder = entry.FileName.endsWith(u'/');
    return entry;
}

// The first pass chooses the entries and checks their targets, the second writes. A link or an
// unusable target thus fails the call before anything is created, while a failure in the second
// pass leaves the entries already unpacked in place.
int ZipComponent::UnzipMatchingInto(const QString& folder, const QString& pattern, int verbose)
{
    Q_UNUSED(verbose);
    if (!m_reader)
        return failed(QStringLiteral("No archive is open"));
    if (!QFileInfo(folder).isDir())
        return failed(QStringLiteral("The folder %1 does not exist").arg(folder));
    zip_t* archive = m_reader->archive.get();

    struct Planned
    {
        zip_uint64_t index;
        QString name;
        EntryTarget target;
    };
    std::vector<Planned> planned;
    const zip_uint64_t count = zip_uint64_t(FileCount());
    for (zip_uint64_t i = 0; i < count; ++i) {
        const QString name = entryName(archive, i);
        // The pattern is compared with the whole entry name, including any folders in it.
        if (!os::windowsWildcardMatch(pattern, name))
            continue;
        if (isSymbolicLink(archive, i))
            return failed(QStringLiteral("The archive entry \"%1\" is a symbolic link and is not unpacked")
                              .arg(printableEntryName(name)));
        auto target = entryTarget(folder, name, DiscardPaths);
        if (!target)
            return failed(target.error().message);
        planned.push_back({i, name, std::move(*target)});
    }

    // Points into m_password, which must stay unchanged until the loop below is done.
    const char* password = m_password.isEmpty() ? nullptr : m_password.constData();
    for (const Planned& entry : planned) {
        // mkdir() makes a single level, so a parent has to come before its children in this list.
        for (const QString& sub : entry.target.folders) {
            const QFileInfo info(sub);
            // Asked before isDir(), which follows links and would accept a link to a folder
            // elsewhere.
            if (info.isSymLink())
                return failed(QStringLiteral("%1 is a link, not a folder").arg(sub));
            if (!info.isDir() && !QDir().mkdir(sub))
                return failed(QStringLiteral("Cannot make the folder %1").arg(sub));
        }
        // Without a file path there are only folders to make, and that is done by now.
        if (entry.target.filePath.isEmpty())
            continue;
        if (auto unpacked = unpackEntry(archive, entry.index, entry.name, entry.target.filePath, password);
            !unpacked)
            return failed(unpacked.error().message);
    }
    return succeeded();
}

} // namespace tt::zip
