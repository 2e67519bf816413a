#include "platform/scan/Scanner.h"

#include "tests/support/ResultAsserts.h"
#include "tests/support/SaneTestDevice.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace tt::scan {
namespace {

TEST(Scanner, ListsTheTestBackendsDevices)
{
    SaneTestDevice sane({QStringLiteral("number_of_devices 2")});
    auto found = devices();
    ASSERT_OK(found);
    ASSERT_EQ(found->size(), 2);
    EXPECT_EQ(found->at(0).name, QStringLiteral("test:0"));
    EXPECT_EQ(found->at(1).name, QStringLiteral("test:1"));
    EXPECT_FALSE(found->at(0).model.isEmpty());
}

struct ScanCase
{
    const char* name;
    QStringList settings;
    bool samePixels; // scanimage's 16-bit output is compared by size only
};

class ScannerDefaults : public ::testing::TestWithParam<ScanCase>
{};

TEST_P(ScannerDefaults, ScansWhatScanimageScans)
{
    SaneTestDevice sane(GetParam().settings);
    auto image = scanImage(QStringLiteral("test:0"));
    ASSERT_OK(image);
    const QImage reference = SaneTestDevice::scanimage();
    ASSERT_FALSE(reference.isNull());
    EXPECT_EQ(image->size(), reference.size());
    if (GetParam().samePixels) {
        const QImage ours = image->convertToFormat(QImage::Format_RGB32);
        const QImage theirs = reference.convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(ours, theirs);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ScannerDefaults,
    ::testing::Values(
        ScanCase{"SolidBlackGrey", {}, true},
        ScanCase{"GreyPattern", {QStringLiteral("test-picture \"Color pattern\"")}, true},
        ScanCase{
            "Lineart", {QStringLiteral("depth 1"), QStringLiteral("test-picture \"Color pattern\"")}, true},
        ScanCase{
            "Colour", {QStringLiteral("mode Color"), QStringLiteral("test-picture \"Color pattern\"")}, true},
        ScanCase{"ColourThreePass",
                 {QStringLiteral("mode Color"), QStringLiteral("three-pass true"),
                  QStringLiteral("three-pass-order BGR"), QStringLiteral("test-picture \"Color pattern\"")},
                 true},
        ScanCase{"Colour16Bit", {QStringLiteral("mode Color"), QStringLiteral("depth 16")}, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Scanner, ReportsAFailedScanOrAMissingDevice)
{
    // Each read fails at once, while the backend's reading thread is still making the picture
    // (a small one it writes whole, a large one blocks on the full pipe). A lock that thread is
    // stopped inside stays taken, and the good scan after it hangs.
    const QStringList large = {QStringLiteral("mode Color"), QStringLiteral("depth 16")};
    const struct
    {
        QStringList settings;
        const char* word;
    } cases[] = {
        {{QStringLiteral("read-status-code SANE_STATUS_JAMMED")}, "jammed"},
        {large + QStringList{QStringLiteral("read-status-code SANE_STATUS_JAMMED")}, "jammed"},
        {large + QStringList{QStringLiteral("read-status-code SANE_STATUS_IO_ERROR")}, "I/O"},
        {{QStringLiteral("read-status-code SANE_STATUS_CANCELLED")}, "cancel"},
    };
    for (const auto& c : cases) {
        for (int round = 0; round < 5; ++round) {
            SaneTestDevice sane(c.settings);
            auto image = scanImage(QStringLiteral("test:0"));
            ASSERT_FALSE(image) << c.word;
            EXPECT_TRUE(image.error().message.contains(QLatin1String(c.word), Qt::CaseInsensitive))
                << image.error().message.toStdString();
        }
        SaneTestDevice sane;
        EXPECT_OK(scanImage(QStringLiteral("test:0")));
    }
    SaneTestDevice sane;
    EXPECT_FALSE(scanImage(QStringLiteral("nosuch:0")));
}

TEST(Scanner, TheCallersEventsGoOnDuringAScan)
{
    // Each read waits, so the scan takes a while.
    SaneTestDevice sane({QStringLiteral("read-delay true"), QStringLiteral("read-delay-duration 20000"),
                         QStringLiteral("read-limit true"), QStringLiteral("read-limit-size 2000")});
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    auto image = scanImageOffThread(QStringLiteral("test:0"));
    ASSERT_OK(image);
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(image->size(), SaneTestDevice::scanimage().size());
}

} // namespace
} // namespace tt::scan
