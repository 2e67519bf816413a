#pragma once

#include "platform/core/Error.h"

#include <QByteArray>
#include <QImage>

#include <vector>

namespace tt::scan {

// The frames of one scan as the scanner library delivers them: a grey frame, an interleaved
// colour frame, or one frame per colour channel, each with its own geometry.
struct ScanFrame
{
    enum class Kind { Gray, Rgb, Red, Green, Blue };
    Kind kind = Kind::Gray;
    int depth = 8; // bits per sample: 1, 8 or 16 (16-bit samples in host byte order)
    int pixelsPerLine = 0;
    int bytesPerLine = 0;
    QByteArray data; // whole lines; the line count is data.size() / bytesPerLine
};

// One picture from the frames: 8-bit grey for a grey frame, 8-bit RGB for colour (16-bit
// samples keep their high byte). Fails on frames that do not make one whole picture.
[[nodiscard]] Result<QImage> assembleFrames(const std::vector<ScanFrame>& frames);

} // namespace tt::scan
