#include "Scanner.h"

#include "BackendThreads.h"
#include "ScanFrames.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <algorithm>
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

constexpr SANE_Int kReadChunk = 64 * 1024;

// How long a backend's threads get to reach a point where cancelling them is safe. They are
// there within milliseconds; only a thread that stays busy meets the limit.
constexpr std::chrono::milliseconds kSettleLimit{2000};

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

// Ends a started scan on every path: a failed, jammed or cancelled read leaves the backend's
// reading thread running, and sane_cancel stops and joins it once it is safe to (see
// BackendThreads). Cancelling after the last frame is harmless.
class ScanInProgress
{
public:
    ScanInProgress(SANE_Handle h, const BackendThreads& backend) : m_handle(h), m_backend(backend) {}
    ~ScanInProgress()
    {
        m_backend.waitUntilParked(kSettleLimit);
        sane_cancel(m_handle);
    }
    ScanInProgress(const ScanInProgress&) = delete;
    ScanInProgress& operator=(const ScanInProgress&) = delete;

private:
    SANE_Handle m_handle;
    const BackendThreads& m_backend;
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

// Reads one frame to its end. A frame of known length is read but for its last byte until
// the backend's reading thread has ended: the read that completes the frame is the one in
// which the library stops that thread.
Result<ScanFrame> readFrame(SANE_Handle h, const SANE_Parameters& p, const BackendThreads& backend)
{
    Result<ScanFrame::Kind> kind = frameKind(p.format);
    if (!kind)
        return tl::unexpected(kind.error());
    ScanFrame frame;
    frame.kind = *kind;
    frame.depth = p.depth;
    frame.pixelsPerLine = p.pixels_per_line;
    frame.bytesPerLine = p.bytes_per_line;
    const qsizetype expected =
        p.lines > 0 && p.bytes_per_line > 0 ? qsizetype(p.lines) * p.bytes_per_line : qsizetype(-1);
    if (expected > 0)
        frame.data.reserve(expected);

    std::unique_ptr<SANE_Byte[]> buffer(new SANE_Byte[kReadChunk]);
    bool lastByteHeld = expected > 0;
    for (;;) {
        SANE_Int want = kReadChunk;
        if (lastByteHeld) {
            const qsizetype beforeLast = expected - 1 - frame.data.size();
            if (beforeLast > 0) {
                want = SANE_Int(std::min<qsizetype>(kReadChunk, beforeLast));
            } else {
                backend.waitUntilEnded(kSettleLimit);
                lastByteHeld = false;
            }
        }
        SANE_Int length = 0;
        const SANE_Status status = sane_read(h, buffer.get(), want, &length);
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
        const BackendThreads backend;
        if (const SANE_Status status = sane_start(raw); status != SANE_STATUS_GOOD)
            return fail(QStringLiteral("The scan could not start: %1").arg(statusText(status)));
        const ScanInProgress scanning(raw, backend);
        SANE_Parameters p{};
        if (const SANE_Status status = sane_get_parameters(raw, &p); status != SANE_STATUS_GOOD)
            return fail(QStringLiteral("The scan failed: %1").arg(statusText(status)));
        Result<ScanFrame> frame = readFrame(raw, p, backend);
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
