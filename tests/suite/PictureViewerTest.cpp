/*
 * Drives the picture container with files written into a temporary folder: pictures, a PDF and an
 * HTML page. The tests show the container, set cImageToDisplay, call DisplayImage, and then check
 * which child view is visible and whether scroll bars are on. What was really painted is judged by
 * grabbing the widget and looking for red, the colour of a block drawn into the files. PDF and
 * HTML content is polled for, as it may be painted some time after DisplayImage has returned.
 */
#include "suite/ui/scrollablepicturecontainer.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace tt::test {
namespace {

using suite::scrollablepicturecontainer;

const QColor kMark(255, 0, 0);

// Samples every second pixel in both directions, so a solid block of 2 by 2 pixels is enough to be
// hit. The tolerance of 40 per channel absorbs smoothing from scaling; white still fails against
// red because its green and blue are 255 away.
bool showsMark(QWidget& w, const QColor& mark = kMark)
{
    const QImage shot = w.grab().toImage();
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            if (qAbs(c.red() - mark.red()) < 40 && qAbs(c.green() - mark.green()) < 40 &&
                qAbs(c.blue() - mark.blue()) < 40)
                return true;
        }
    return false;
}

// An uncompressed 24-bit RGB TIFF, little-endian, one strip: white with a red block.
QByteArray tiffBytes(int width, int height)
{
    QByteArray pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The block covers columns and rows 10 to 29, so the picture must be at least 30 by 30
            // to hold it whole.
            const bool mark = x >= 10 && x < 30 && y >= 10 && y < 30;
            pixels.append(char(255)).append(char(mark ? 0 : 255)).append(char(mark ? 0 : 255));
        }
    QByteArray out;
    auto u16 = [&](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    auto u32 = [&](quint32 v) {
        for (int k = 0; k < 4; ++k)
            out.append(char((v >> (8 * k)) & 0xff));
    };
    const quint32 ifd = 8;
    // Must equal the number of entry calls below, since both offsets are computed from it: bitsAt
    // is 8 + 2 + 120 + 4 = 134 and pixelsAt is 140. A wrong count would shift the data away from
    // where the tags point.
    const int entries = 10;
    const quint32 bitsAt = ifd + 2 + entries * 12 + 4;
    const quint32 pixelsAt = bitsAt + 6;
    out.append("II");
    u16(42);
    u32(ifd);
    u16(entries);
    // Writes one 12-byte directory entry. A single 16-bit value fills the first half of the value
    // field and is padded with zero; the three sample sizes need six bytes, so their entry holds
    // the offset bitsAt instead. TIFF wants the tags in ascending order.
    auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
        u16(tag);
        u16(type);
        u32(count);
        if (type == 3 && count == 1) {
            u16(quint16(value));
            u16(0);
        } else {
            u32(value);
        }
    };
    entry(256, 4, 1, quint32(width));  // ImageWidth
    entry(257, 4, 1, quint32(height)); // ImageLength
    entry(258, 3, 3, bitsAt);          // BitsPerSample 8,8,8
    entry(259, 3, 1, 1);               // no compression
    entry(262, 3, 1, 2);               // RGB
    entry(273, 4, 1, pixelsAt);        // StripOffsets
    entry(277, 3, 1, 3);               // SamplesPerPixel
    entry(278, 4, 1, quint32(height)); // RowsPerStrip
    entry(279, 4, 1, quint32(pixels.size()));
    entry(284, 3, 1, 1); // contiguous
    // A zero offset ends the chain of directories. The three sample sizes follow at 134 and the
    // pixels at 140.
    u32(0);
    u16(8);
    u16(8);
    u16(8);
    out.append(pixels);
    return out;
}

class PictureViewer : public ::testing::Test
{
protected:
    QString file(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(PictureViewer, PicturesShowInTheImageWithScrollBars)
{
    QImage png(1200, 900, QImage::Format_RGB32);
    png.fill(Qt::white);
    // The unnamed painter is destroyed at the end of the statement, so painting has ended before
    // the image is saved.
    QPainter(&png).fillRect(1100, 800, 60, 60, kMark); // far corner: reached by scrolling only
    ASSERT_TRUE(png.save(file(QStringLiteral("x.PNG"))));
    QFile tiff(file(QStringLiteral("scan.tif")));
    ASSERT_TRUE(tiff.open(QIODevice::WriteOnly));
    tiff.write(tiffBytes(64, 48));
    tiff.close();

    scrollablepicturecontainer w;
    w.resize(400, 300);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    w.cImageToDisplay = file(QStringLiteral("x.PNG"));
    ASSERT_TRUE(w.DisplayImage());
    EXPECT_TRUE(w.Image1->isVisible());
    EXPECT_FALSE(w.oleIE->isVisible());
    EXPECT_TRUE(w.scrollBarsOn());
    EXPECT_EQ(w.Image1->size(), QSize(1200, 900)); // natural size
    // The mark starts at 1100, 800, well outside a 400 by 300 window that is scrolled to the
    // origin.
    EXPECT_FALSE(showsMark(w));
    auto* scroll = w.findChild<QScrollArea*>();
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_TRUE(showsMark(w));

    ASSERT_TRUE(w.DisplayImage(1)); // scaled into the window, proportions kept
    // 1200 by 900 and 400 by 300 are both 4:3, so the fitted picture fills the window exactly, and
    // the mark shrinks to about 20 by 20 pixels.
    EXPECT_EQ(w.Image1->pixmap().size(), QSize(400, 300));
    EXPECT_TRUE(showsMark(w));

    w.cImageToDisplay = file(QStringLiteral("scan.tif"));
    ASSERT_TRUE(w.DisplayImage(2));
    EXPECT_TRUE(showsMark(w));

    w.cImageToDisplay = file(QStringLiteral("missing.jpg"));
    // A failed load must also hide the picture left over from the call before.
    EXPECT_FALSE(w.DisplayImage());
    EXPECT_FALSE(w.Image1->isVisible());
}

TEST_F(PictureViewer, PdfShowsEmbeddedWithoutScrollBarsAndFollowsTheWindowsSize)
{
    const QString pdf = file(QStringLiteral("twenty.pdf"));
    {
        // The inner block ends the painter first and the writer after it, which completes the PDF
        // before the container opens it.
        QPdfWriter writer(pdf);
        QPainter p(&writer);
        for (int page = 0; page < 20; ++page) {
            if (page > 0)
                writer.newPage();
            // Only the first page is red, so finding the mark later shows that the view starts at
            // page one.
            p.fillRect(QRect(0, 0, writer.width() / 2, writer.height() / 4), page == 0 ? kMark : Qt::blue);
        }
    }
    scrollablepicturecontainer w;
    w.resize(400, 500);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.cImageToDisplay = pdf;
    ASSERT_TRUE(w.DisplayImage());
    EXPECT_TRUE(w.oleIE->isVisible());
    EXPECT_FALSE(w.Image1->isVisible());
    EXPECT_FALSE(w.scrollBarsOn());
    EXPECT_EQ(w.pdfView()->document()->pageCount(), 20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsMark(w); }, 5000));

    w.resize(300, 350);
    // Checked without a wait: the embedded view has to follow as soon as resize returns.
    EXPECT_EQ(w.oleIE->size(), QSize(300, 350));
}

TEST_F(PictureViewer, HtmlShowsLocallyAndFetchesNothing)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int requests = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] { ++requests; });
    const QString page = file(QStringLiteral("page.HTML"));
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // arg replaces both places of %1 with the server's port, so a fetched image or a followed link
    // would reach this server.
    f.write(QStringLiteral(
                "<html><body><table bgcolor=\"#ff0000\" width=\"200\" height=\"100\"><tr><td>mark"
                "</td></tr></table><img src=\"http://127.0.0.1:%1/x.png\"><a href=\"http://127.0.0.1:%1/"
                "\">go</a><script>document.write('x')</script></body></html>")
                .arg(server.serverPort())
                .toUtf8());
    f.close();

    scrollablepicturecontainer w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.cImageToDisplay = page;
    ASSERT_TRUE(w.DisplayImage());
    EXPECT_TRUE(w.htmlView()->isVisible());
    EXPECT_FALSE(w.scrollBarsOn());
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsMark(w); }, 3000));
    // Connections are counted only while the event loop runs, so a late fetch gets 300 ms to show
    // up before the count is read.
    QTest::qWait(300);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(w.htmlView()->source().toLocalFile(), QFileInfo(page).absoluteFilePath());
}

} // namespace
} // namespace tt::test
