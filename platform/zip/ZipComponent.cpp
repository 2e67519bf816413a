#include "platform/zip/ZipComponent.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/WindowsWildcard.h"
#include "platform/zip/ZipEntryPath.h"
#include "platform/zip/ZipHandles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace tt::zip {

namespace {

constexpr qsizetype kChunkSize = 64 * 1024;

// Unix file types as the zip format keeps them in the high half of the external attributes.
constexpr zip_uint32_t kUnixTypeMask = 0170000;
constexpr zip_uint32_t kUnixSymbolicLink = 0120000;

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

bool isSymbolicLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & kUnixTypeMask) == kUnixSymbolicLink;
}

QString entryName(zip_t* archive, zip_uint64_t index)
{
    const char* name = zip_get_name(archive, index, 0);
    return name ? QString::fromUtf8(name) : QString();
}

// Builds the archive in memory and hands its bytes to the open file, so that the file is
// only ever written by our atomic writer.
Status writeArchive(os::AtomicFile& file, const QStringList& files, const QStringList& names)
{
    ZipError error;
    SourceHandle buffer(zip_source_buffer_create(nullptr, 0, 0, error.get()));
    if (!buffer)
        return fail(QStringLiteral("Cannot start an archive: %1").arg(error.text()));
    ArchiveHandle archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, error.get()));
    if (!archive)
        return fail(QStringLiteral("Cannot start an archive: %1").arg(error.text()));
    zip_source_keep(buffer.get()); // the archive holds one reference, our handle another

    for (qsizetype i = 0; i < files.size(); ++i) {
        SourceHandle source(zip_source_file_create(nativePath(files.at(i)).constData(), 0, -1, error.get()));
        if (!source)
            return fail(QStringLiteral("Cannot read %1: %2").arg(files.at(i), error.text()));
        if (zip_file_add(archive.get(), names.at(i).toUtf8().constData(), source.get(), ZIP_FL_ENC_UTF_8) < 0)
            return fail(QStringLiteral("Cannot add %1: %2").arg(files.at(i), errorText(archive.get())));
        source.release(); // now the archive's
    }
    if (zip_close(archive.get()) != 0)
        return fail(QStringLiteral("Cannot make the archive: %1").arg(errorText(archive.get())));
    archive.release(); // zip_close freed it

    if (zip_source_open(buffer.get()) != 0)
        return fail(QStringLiteral("Cannot read the archive made: %1").arg(errorText(buffer.get())));
    QByteArray chunk(kChunkSize, Qt::Uninitialized);
    zip_int64_t n = 0;
    Status written;
    while (written && (n = zip_source_read(buffer.get(), chunk.data(), zip_uint64_t(chunk.size()))) > 0)
        written = file.write(QByteArrayView(chunk.constData(), qsizetype(n)));
    zip_source_close(buffer.get());
    if (!written)
        return written;
    if (n < 0)
        return fail(QStringLiteral("Cannot read the archive made: %1").arg(errorText(buffer.get())));
    return {};
}

// Writes one entry through a temporary file; a wrong password or a damaged entry leaves
// nothing under the final name.
Status unpackEntry(zip_t* archive, zip_uint64_t index, const QString& name, const QString& path,
                   const char* password)
{
    const QString shown = printableEntryName(name);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0)
        return fail(
            QStringLiteral("Cannot read the archive entry \"%1\": %2").arg(shown, errorText(archive)));
    EntryFileHandle entry(zip_fopen_index_encrypted(archive, index, 0, password));
    if (!entry)
        return fail(
            QStringLiteral("Cannot open the archive entry \"%1\": %2").arg(shown, errorText(archive)));
    auto file = os::AtomicFile::create(path);
    if (!file)
        return tl::unexpected(file.error());

    QByteArray chunk(kChunkSize, Qt::Uninitialized);
    zip_int64_t n = 0;
    while ((n = zip_fread(entry.get(), chunk.data(), zip_uint64_t(chunk.size()))) > 0) {
        if (auto written = file->write(QByteArrayView(chunk.constData(), qsizetype(n))); !written)
            return written;
    }
    if (n < 0)
        return fail(
            QStringLiteral("Cannot unpack the archive entry \"%1\": %2").arg(shown, errorText(entry.get())));
    if ((stat.valid & ZIP_STAT_SIZE) && file->bytesWritten() != qint64(stat.size))
        return fail(QStringLiteral("The archive entry \"%1\" did not unpack whole").arg(shown));
    if (stat.valid & ZIP_STAT_MTIME) {
        if (auto timed = file->setModificationTime(QDateTime::fromSecsSinceEpoch(stat.mtime)); !timed)
            return timed;
    }
    return file->commit(os::ExistingTarget::Replace);
}

} // namespace

struct ZipComponent::Reader
{
    ArchiveHandle archive;
};

ZipComponent::ZipComponent() = default;

ZipComponent::~ZipComponent()
{
    forgetPassword();
}

int ZipComponent::failed(const QString& why)
{
    m_lastError = why;
    return 0;
}

int ZipComponent::succeeded()
{
    m_lastError.clear();
    return 1;
}

void ZipComponent::forgetPassword()
{
    m_password.fill('\0');
    m_password.clear();
}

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
    if (m_namesToAdd.contains(name))
        return failed(QStringLiteral("The archive already holds a file named %1").arg(name));
    m_filesToAdd.append(info.absoluteFilePath());
    m_namesToAdd.append(name);
    return succeeded();
}

int ZipComponent::WriteZipAndClose()
{
    const QString path = std::exchange(m_newZipPath, {});
    const QStringList files = std::exchange(m_filesToAdd, {});
    const QStringList names = std::exchange(m_namesToAdd, {});
    if (path.isEmpty())
        return failed(QStringLiteral("No archive was started"));
    if (files.isEmpty())
        return failed(QStringLiteral("No file was added to %1").arg(path));

    auto file = os::AtomicFile::create(path);
    if (!file)
        return failed(file.error().message);
    if (auto written = writeArchive(*file, files, names); !written)
        return failed(QStringLiteral("%1: %2").arg(path, written.error().message));
    if (auto committed = file->commit(os::ExistingTarget::Replace); !committed)
        return failed(committed.error().message);
    return succeeded();
}

void ZipComponent::SetPassword(const QString& password)
{
    forgetPassword();
    m_password = password.toUtf8();
}

int ZipComponent::OpenZip(const QString& path)
{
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
    return int(std::clamp<zip_int64_t>(count, 0, std::numeric_limits<int>::max()));
}

std::optional<ZipEntry> ZipComponent::GetEntryByIndex(int index) const
{
    if (index < 0 || index >= FileCount())
        return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_reader->archive.get(), zip_uint64_t(index), 0, &stat) != 0)
        return std::nullopt;
    ZipEntry entry;
    entry.FileName = entryName(m_reader->archive.get(), zip_uint64_t(index));
    entry.uncompressedSize = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
    entry.isFolder = entry.FileName.endsWith(u'/');
    return entry;
}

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

    const char* password = m_password.isEmpty() ? nullptr : m_password.constData();
    for (const Planned& entry : planned) {
        for (const QString& sub : entry.target.folders) {
            const QFileInfo info(sub);
            if (info.isSymLink())
                return failed(QStringLiteral("%1 is a link, not a folder").arg(sub));
            if (!info.isDir() && !QDir().mkdir(sub))
                return failed(QStringLiteral("Cannot make the folder %1").arg(sub));
        }
        if (entry.target.filePath.isEmpty())
            continue;
        if (auto unpacked = unpackEntry(archive, entry.index, entry.name, entry.target.filePath, password);
            !unpacked)
            return failed(unpacked.error().message);
    }
    return succeeded();
}

} // namespace tt::zip
