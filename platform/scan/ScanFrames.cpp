#include "ScanFrames.h"

#include <cstring>

namespace tt::scan {

namespace {

// One sample scaled to 0..255. In a 1-bit grey frame a set bit is black; in a 1-bit colour
// channel it is the channel at full strength.
uchar sampleAt(const uchar* line, int index, int depth, bool grey)
{
    switch (depth) {
    case 1: {
        const bool set = line[index / 8] & (0x80 >> (index % 8));
        return (set != grey) ? 255 : 0;
    }
    case 16: {
        quint16 sample;
        std::memcpy(&sample, line + 2 * index, sizeof sample);
        return uchar(sample >> 8);
    }
    default:
        return line[index];
    }
}

int lineCount(const ScanFrame& f)
{
    return f.bytesPerLine > 0 ? int(f.data.size() / f.bytesPerLine) : 0;
}

Status checkFrame(const ScanFrame& f)
{
    if (f.depth != 1 && f.depth != 8 && f.depth != 16)
        return fail(
            QStringLiteral("The scanner delivered %1-bit samples, which cannot be read.").arg(f.depth));
    const int channels = f.kind == ScanFrame::Kind::Rgb ? 3 : 1;
    const qint64 bits = qint64(f.pixelsPerLine) * channels * f.depth;
    if (f.pixelsPerLine <= 0 || qint64(f.bytesPerLine) * 8 < bits || lineCount(f) <= 0)
        return fail(QStringLiteral("The scanner delivered no whole picture."));
    return {};
}

} // namespace

Result<QImage> assembleFrames(const std::vector<ScanFrame>& frames)
{
    if (frames.empty())
        return fail(QStringLiteral("The scanner delivered no picture."));
    for (const ScanFrame& f : frames)
        if (Status ok = checkFrame(f); !ok)
            return tl::unexpected(ok.error());

    const ScanFrame& first = frames.front();
    const int width = first.pixelsPerLine;
    const int height = lineCount(first);

    if (frames.size() == 1 && first.kind == ScanFrame::Kind::Gray) {
        QImage image(width, height, QImage::Format_Grayscale8);
        for (int y = 0; y < height; ++y) {
            const auto* line =
                reinterpret_cast<const uchar*>(first.data.constData()) + qsizetype(y) * first.bytesPerLine;
            uchar* out = image.scanLine(y);
            for (int x = 0; x < width; ++x)
                out[x] = sampleAt(line, x, first.depth, true);
        }
        return image;
    }

    if (frames.size() == 1 && first.kind == ScanFrame::Kind::Rgb) {
        QImage image(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y) {
            const auto* line =
                reinterpret_cast<const uchar*>(first.data.constData()) + qsizetype(y) * first.bytesPerLine;
            uchar* out = image.scanLine(y);
            for (int i = 0; i < 3 * width; ++i)
                out[i] = sampleAt(line, i, first.depth, false);
        }
        return image;
    }

    // One frame per channel: all three, each once, of one size.
    const ScanFrame* planes[3] = {nullptr, nullptr, nullptr};
    for (const ScanFrame& f : frames) {
        int channel = -1;
        switch (f.kind) {
        case ScanFrame::Kind::Red:
            channel = 0;
            break;
        case ScanFrame::Kind::Green:
            channel = 1;
            break;
        case ScanFrame::Kind::Blue:
            channel = 2;
            break;
        default:
            break;
        }
        if (channel < 0 || planes[channel] || f.pixelsPerLine != width || lineCount(f) != height)
            return fail(QStringLiteral("The scanner's colour frames do not make one picture."));
        planes[channel] = &f;
    }
    if (!planes[0] || !planes[1] || !planes[2])
        return fail(QStringLiteral("The scanner's colour frames do not make one picture."));

    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* out = image.scanLine(y);
        for (int c = 0; c < 3; ++c) {
            const ScanFrame& f = *planes[c];
            const auto* line =
                reinterpret_cast<const uchar*>(f.data.constData()) + qsizetype(y) * f.bytesPerLine;
            for (int x = 0; x < width; ++x)
                out[3 * x + c] = sampleAt(line, x, f.depth, false);
        }
    }
    return image;
}

} // namespace tt::scan
