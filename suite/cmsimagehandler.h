#pragma once

#include <QImage>
#include <QString>

namespace tt::suite {

// The image handler of the import dialog: one picture from the first scanner SANE finds,
// saved as a JPEG file.
class cmsimagehandler
{
public:
    // Scans one picture with the device's default options, off the window thread; false when
    // there is no scanner or the scan failed.
    bool GetImageFromTwainDevice();
    // Saves the scanned picture under that name in that folder. The file is made anew
    // (an existing one is never replaced) and readable by its owner alone; false on failure,
    // leaving no file behind.
    bool SaveAcquiredImage(const QString& fileName, const QString& folder);

    const QImage& acquiredImage() const { return m_image; }

private:
    QImage m_image;
};

} // namespace tt::suite
