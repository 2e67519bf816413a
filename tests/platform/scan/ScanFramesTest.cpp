#include "platform/scan/ScanFrames.h"

#include <gtest/gtest.h>

namespace tt::scan {
namespace {

using Kind = ScanFrame::Kind;

ScanFrame frame(Kind kind, int depth, int width, int bytesPerLine, QByteArray data)
{
    return ScanFrame{kind, depth, width, bytesPerLine, std::move(data)};
}

TEST(ScanFrames, LineartBitsAndColourPlanesLandWhereTheyBelong)
{
    // Set bits are black in grey, full strength in a colour channel; padding bytes are skipped.
    auto grey = assembleFrames({frame(Kind::Gray, 1, 3, 2, QByteArray("\xA0\xFF", 2))});
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(grey->pixelColor(1, 0), QColor(Qt::white));
    EXPECT_EQ(grey->pixelColor(2, 0), QColor(Qt::black));

    auto planes = assembleFrames({frame(Kind::Blue, 8, 1, 1, QByteArray("\x30", 1)),
                                  frame(Kind::Red, 8, 1, 1, QByteArray("\x10", 1)),
                                  frame(Kind::Green, 8, 1, 1, QByteArray("\x20", 1))});
    ASSERT_TRUE(planes);
    EXPECT_EQ(planes->pixelColor(0, 0), QColor(0x10, 0x20, 0x30));
}

TEST(ScanFrames, RefusesFramesThatMakeNoWholePicture)
{
    const std::vector<std::vector<ScanFrame>> cases = {
        {},
        {frame(Kind::Gray, 4, 2, 1, QByteArray(2, '\0'))},                  // 4-bit samples
        {frame(Kind::Gray, 8, 4, 2, QByteArray(4, '\0'))},                  // lines shorter than the width
        {frame(Kind::Gray, 8, 2, 2, QByteArray(1, '\0'))},                  // not one whole line
        {frame(Kind::Red, 8, 1, 1, "a"), frame(Kind::Green, 8, 1, 1, "b")}, // blue missing
        {frame(Kind::Red, 8, 1, 1, "a"), frame(Kind::Red, 8, 1, 1, "b"), frame(Kind::Blue, 8, 1, 1, "c")},
        {frame(Kind::Red, 8, 1, 1, "a"), frame(Kind::Green, 8, 2, 2, "bb"), frame(Kind::Blue, 8, 1, 1, "c")},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_FALSE(assembleFrames(cases[i])) << "case " << i;
}

} // namespace
} // namespace tt::scan
