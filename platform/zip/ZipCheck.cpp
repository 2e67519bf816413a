/*
 * Compares an archive on disk with the files it was made from. A map from file name to present
 * size is built first; each entry is then looked up in it, compared by size and read to its end.
 * The names that pass are collected, and a last walk over the map finds files without an entry.
 * The first mismatch ends the check with an error.
 */
#include "platform/zip/ZipCheck.h"

#include "platform/zip/ZipEntryPath.h"
#include "platform/zip/ZipHandles.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace tt::zip {

namespace {

// Reads the entry to its end, which makes libzip compare its checksum.
Status readWhole(zip_t* archive, zip_uint64_t index, const QString& name)
{
    EntryFileHandle entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        return fail(QStringLiteral("Cannot open the entry \"%1\": %2").arg(name, errorText(archive)));
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    zip_int64_t n = 0;
    // The bytes are thrown away; only reaching the end without an error matters.
    while ((n = zip_fread(entry.get(), chunk.data(), zip_uint64_t(chunk.size()))) > 0) {
    }
    if (n < 0)
        return fail(
            QStringLiteral("The entry \"%1\" does not read back: %2").arg(name, errorText(entry.get())));
    return {};
}

} // namespace

Status verifyEntries(const QString& zipPath, const QStringList& sourceFiles)
{
    QHash<QString, qint64> expected;
    for (const QString& file : sourceFiles) {
        const QFileInfo info(file);
        if (!info.isFile())
            return fail(QStringLiteral("%1 is no file").arg(file));
        // Entries carry no folder, so a/x.pdf and b/x.pdf would both have to be the entry x.pdf.
        if (expected.contains(info.fileName()))
            return fail(QStringLiteral("Two files are named %1").arg(printableEntryName(info.fileName())));
        expected.insert(info.fileName(), info.size());
    }

    int code = 0;
    // ZIP_CHECKCONS makes libzip run additional consistency checks on the archive while opening
    // it.
    ArchiveHandle archive(
        zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive)
        return fail(QStringLiteral("Cannot open the archive %1: %2").arg(zipPath, ZipError(code).text()));

    QHash<QString, qint64> found;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            return fail(QStringLiteral("Cannot read entry %1 of %2: %3")
                            .arg(QString::number(i), zipPath, errorText(archive.get())));
        const QString name = QString::fromUtf8(stat.name);
        const QString shown = printableEntryName(name);
        // Tested here because the map of found names would otherwise hide a second entry of the
        // same name.
        if (found.contains(name))
            return fail(QStringLiteral("The archive %1 holds \"%2\" twice").arg(zipPath, shown));
        if (!expected.contains(name))
            return fail(
                QStringLiteral("The archive %1 holds \"%2\", which it should not").arg(zipPath, shown));
        // An entry without a recorded size counts as -1, which no file size equals, so it fails
        // the comparison below.
        const qint64 size = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : -1;
        if (size != expected.value(name))
            return fail(
                QStringLiteral("The entry \"%1\" of %2 holds %3 bytes, the file %4")
                    .arg(shown, zipPath, QString::number(size), QString::number(expected.value(name))));
        // Comes after the cheap checks, as it decompresses the whole entry.
        if (auto read = readWhole(archive.get(), zip_uint64_t(i), shown); !read)
            return read;
        found.insert(name, size);
    }
    // Each entry found was also expected, so only missing names are left to look for.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!found.contains(it.key()))
            return fail(QStringLiteral("The archive %1 lacks \"%2\"").arg(zipPath, it.key()));
    }
    return {};
}

} // namespace tt::zip
