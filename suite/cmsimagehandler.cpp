/*
 * Takes one picture from the first scanner found, keeps it in m_image and writes it to disk as a
 * JPEG. The scan must succeed before saving, because a null image is refused.
 */
#include "suite/cmsimagehandler.h"

#include "platform/scan/Scanner.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

namespace tt::suite {

namespace {
Q_LOGGING_CATEGORY(lcScan, "tt.suite.scan")
}

bool cmsimagehandler::GetImageFromTwainDevice()
{
    // Cleared first, so that after a failed scan the previous picture cannot be saved by mistake.
    m_image = QImage();
    auto found = scan::devices();
    if (!found || found->isEmpty()) {
        qCInfo(lcScan) << "no scanner:" << (found ? QStringLiteral("none found") : found.error().message);
        return false;
    }
    auto image = scan::scanImageOffThread(found->first().name);
    if (!image) {
        qCWarning(lcScan) << image.error().message;
        return false;
    }
    m_image = std::move(*image);
    return true;
}

bool cmsimagehandler::SaveAcquiredImage(const QString& fileName, const QString& folder)
{
    if (m_image.isNull())
        return false;
    // Encoded in memory before the file is made, so a failed encoding leaves nothing on disk.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!m_image.save(&buffer, "JPG"))
        return false;

    QFile file(QDir(folder).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qCWarning(lcScan) << "cannot make" << file.fileName() << file.errorString();
        return false;
    }
    // A short write or failed flush removes the partial file.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        file.remove();
        return false;
    }
    return true;
}

} // namespace tt::suite
