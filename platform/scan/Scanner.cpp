#include "Scanner.h"

#include "ScanFrames.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <memory>
#include <mutex>
#include <sane/sane.h>
#include <thread>

namespace tt::scan {

namespace {

// The library is initialised for each use and ended after it; one use at a time, since the
// library is not safe across threads.
std::mutex g_libraryUse;

// A larger picture than this is taken for a device that never ends its frame.
constexpr qsizetype kMaxFrameBytes = qsizetype(1) << 30;

QString statusText(SANE_Status status)
{
    return QString::fromUtf8(sane_strstatus(status));
}

class SaneLibrary
{
public:
    SaneLibrary() : m_status(sane_init(nullptr, nullptr)) {}
    ~SaneLibrary()
    {
        if (m_status == SANE_STATUS_GOOD)
            sane_exit();
    }
    SaneLibrary(const SaneLibrary&) = delete;
    SaneLibrary& operator=(const SaneLibrary&) = delete;

    Status started() const
    {
        if (m_status == SANE_STATUS_GOOD)
            return {};
        return fail(QStringLiteral("The scanner library could not start: %1").arg(statusText(m_status)));
    }

private:
    SANE_Status m_status;
};

struct CloseDevice
{
    void operator()(SANE_Handle h) const { sane_close(h); }
};
using DeviceHandle = std::unique_ptr<void, CloseDevice>;

// Ends a started scan on every path; cancelling after the last frame is harmless.
class ScanInProgress
{
public:
    explicit ScanInProgress(SANE_Handle h) : m_handle(h) {}
    ~ScanInProgress() { sane_cancel(m_handle); }
    ScanInProgress(const ScanInProgress&) = delete;
    ScanInProgress& operator=(const ScanInProgress&) = delete;

private:
    SANE_Handle m_handle;
};

Result<ScanFrame::Kind> frameKind(SANE_Frame format)
{
    switch (format) {
    case SANE_FRAME_GRAY:
        return ScanFrame::Kind::Gray;
    case SANE_FRAME_RGB:
        return ScanFrame::Kind::Rgb;
    case SANE_FRAME_RED:
        return ScanFrame::Kind::Red;
    case SANE_FRAME_GREEN:
        return ScanFrame::Kind::Green;
    case SANE_FRAME_BLUE:
        return ScanFrame::Kind::Blue;
    default:
        return fail(QStringLiteral("The scanner delivered a kind of frame that cannot be read."));
    }
}

Result<ScanFrame> readFrame(SANE_Handle h, const SANE_Parameters& p)
{
    Result<ScanFrame::Kind> kind = frameKind(p.format);
    if (!kind)
        return tl::unexpected(kind.error());
    ScanFrame frame;
    frame.kind = *kind;
    frame.depth = p.depth;
    frame.pixelsPerLine = p.pixels_per_line;
    frame.bytesPerLine = p.bytes_per_line;
    if (p.lines > 0 && p.bytes_per_line > 0)
        frame.data.reserve(qsizetype(p.lines) * p.bytes_per_line);

    std::unique_ptr<SANE_Byte[]> buffer(new SANE_Byte[64 * 1024]);
    for (;;) {
        SANE_Int length = 0;
        const SANE_Status status = sane_read(h, buffer.get(), 64 * 1024, &length);
        if (status == SANE_STATUS_EOF)
            break;
        if (status != SANE_STATUS_GOOD)
            return fail(QStringLiteral("The scan failed: %1").arg(statusText(status)));
        frame.data.append(reinterpret_cast<const char*>(buffer.get()), length);
        if (frame.data.size() > kMaxFrameBytes)
            return fail(QStringLiteral("The scanner did not end its picture."));
    }
    // A device that does not know its length in advance may end in the middle of a line.
    if (frame.bytesPerLine > 0)
        frame.data.truncate(frame.data.size() - frame.data.size() % frame.bytesPerLine);
    return frame;
}

} // namespace

Result<QList<ScanDevice>> devices()
{
    const std::lock_guard lock(g_libraryUse);
    SaneLibrary library;
    if (Status ok = library.started(); !ok)
        return tl::unexpected(ok.error());
    const SANE_Device** list = nullptr;
    if (const SANE_Status status = sane_get_devices(&list, SANE_FALSE); status != SANE_STATUS_GOOD)
        return fail(QStringLiteral("The scanners could not be listed: %1").arg(statusText(status)));
    QList<ScanDevice> found;
    for (const SANE_Device** d = list; d && *d; ++d)
        found.append({QString::fromUtf8((*d)->name), QString::fromUtf8((*d)->vendor),
                      QString::fromUtf8((*d)->model), QString::fromUtf8((*d)->type)});
    return found;
}

Result<QImage> scanImage(const QString& deviceName)
{
    const std::lock_guard lock(g_libraryUse);
    SaneLibrary library;
    if (Status ok = library.started(); !ok)
        return tl::unexpected(ok.error());

    SANE_Handle raw = nullptr;
    const QByteArray name = deviceName.toUtf8();
    if (const SANE_Status status = sane_open(name.constData(), &raw); status != SANE_STATUS_GOOD)
        return fail(
            QStringLiteral("The scanner %1 could not be opened: %2").arg(deviceName, statusText(status)));
    const DeviceHandle device(raw);

    std::vector<ScanFrame> frames;
    for (;;) {
        if (const SANE_Status status = sane_start(raw); status != SANE_STATUS_GOOD)
            return fail(QStringLiteral("The scan could not start: %1").arg(statusText(status)));
        const ScanInProgress scanning(raw);
        SANE_Parameters p{};
        if (const SANE_Status status = sane_get_parameters(raw, &p); status != SANE_STATUS_GOOD)
            return fail(QStringLiteral("The scan failed: %1").arg(statusText(status)));
        Result<ScanFrame> frame = readFrame(raw, p);
        if (!frame)
            return tl::unexpected(frame.error());
        frames.push_back(std::move(*frame));
        if (p.last_frame || frames.size() >= 3)
            break;
    }
    return assembleFrames(frames);
}

Result<QImage> scanImageOffThread(const QString& deviceName)
{
    if (!QCoreApplication::instance())
        return scanImage(deviceName);
    Result<QImage> result = fail(QStringLiteral("The scan did not end."));
    // No user input meanwhile: nothing can start a second scan or close the window under it.
    QEventLoop waiting;
    std::thread worker([&] {
        result = scanImage(deviceName);
        QMetaObject::invokeMethod(&waiting, "quit", Qt::QueuedConnection);
    });
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return result;
}

} // namespace tt::scan
