#pragma once

#include "platform/core/Error.h"

#include <QImage>
#include <QList>
#include <QString>

namespace tt::scan {

// A scanner the scanner library (SANE) can reach.
struct ScanDevice
{
    QString name; // what scanImage takes, e.g. "test:0"
    QString vendor;
    QString model;
    QString type;
};

// The scanners found now, local and networked, in the library's order.
[[nodiscard]] Result<QList<ScanDevice>> devices();

// One picture from the device, with the device's default options. Blocks until the scan is
// done: call it from a worker thread, or use scanImageOffThread.
[[nodiscard]] Result<QImage> scanImage(const QString& deviceName);

// As scanImage, run on a worker thread while the calling thread keeps handling its events,
// so that windows go on painting. Callers keep the user from starting a second scan meanwhile.
[[nodiscard]] Result<QImage> scanImageOffThread(const QString& deviceName);

} // namespace tt::scan
