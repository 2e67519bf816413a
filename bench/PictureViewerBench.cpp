// The picture viewer opening a 20-page PDF (written here with QPdfWriter) until page 1 is
// painted, against `pdftoppm -f 1 -l 1` of the same file in the same run, paired run by run.
// Ours: the viewer made and shown offscreen, the file given to it, until the view has painted
// with page 1's rendered image; each run then checks page 1's mark in a grab. pdftoppm's
// picture goes to /dev/null (it writes to standard output without a file root).
//
// The counters give both medians, their ratio, the median rise of this process's peak memory
// for one opening (after a first opening, so that what the toolkit loads once is not
// counted) and pdftoppm's own peak.

#include "bench/BenchSupport.h"
#include "bench/ChildRun.h"
#include "bench/WindowBenchMain.h"

#include "suite/ui/scrollablepicturecontainer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using tt::bench::median;
using tt::bench::seconds;

constexpr int kPages = 20;
const QColor kMark(255, 0, 0);

// Twenty pages of text lines under a coloured block, page 1's block red, the others blue.
bool writePdf(const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(300);
    QPainter p(&writer);
    if (!p.isActive())
        return false;
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSize(10);
    p.setFont(font);
    const int line = p.fontMetrics().height();
    for (int page = 0; page < kPages; ++page) {
        if (page > 0 && !writer.newPage())
            return false;
        p.fillRect(QRect(0, 0, writer.width() / 2, writer.height() / 4), page == 0 ? kMark : Qt::blue);
        for (int y = writer.height() / 4 + line; y < writer.height(); y += line)
            p.drawText(
                0, y,
                QStringLiteral("Page %1, line %2: claim 100%3 for MARY SMITH, procedure D2150, tooth 3")
                    .arg(page + 1)
                    .arg(y / line)
                    .arg(y % 1000, 3, 10, QLatin1Char('0')));
    }
    return p.end();
}

bool showsMark(QWidget& w)
{
    const QImage shot = w.grab().toImage();
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            if (qAbs(c.red() - kMark.red()) < 40 && c.green() < 40 && c.blue() < 40)
                return true;
        }
    return false;
}

// Watches the view: page 1 rendered (the view keeps the image and asks for a paint), then
// the first paint of the view's area after that.
class PageOnePainted : public QObject
{
public:
    explicit PageOnePainted(QPdfView& view) : m_view(view)
    {
        if (auto* renderer = view.findChild<QPdfPageRenderer*>()) {
            m_found = true;
            connect(renderer, &QPdfPageRenderer::pageRendered, this, [this](int page) {
                if (page == 0)
                    m_rendered = true;
            });
        }
        view.viewport()->installEventFilter(this);
    }
    bool watching() const { return m_found; }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The paint runs as soon as this returns, inside the same turn of the event loop.
        if (watched == m_view.viewport() && e->type() == QEvent::Paint && m_rendered)
            m_painted = true;
        return false;
    }

private:
    QPdfView& m_view;
    bool m_found = false;
    bool m_rendered = false;
    bool m_painted = false;
};

struct Opening
{
    bool painted = false;
    double seconds = 0;
    long peakRiseKb = 0;
};

// One viewer opening the file; it is closed again after the check, outside the time.
Opening openViewer(const QString& pdf)
{
    Opening run;
    const long before = tt::bench::restartPeakRssKb();
    const auto t0 = std::chrono::steady_clock::now();
    auto viewer = std::make_unique<tt::suite::scrollablepicturecontainer>();
    PageOnePainted watch(*viewer->pdfView());
    viewer->show();
    viewer->cImageToDisplay = pdf;
    if (!watch.watching() || !viewer->DisplayImage())
        return run;
    QElapsedTimer limit;
    limit.start();
    while (!watch.painted() && limit.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    run.seconds = seconds(std::chrono::steady_clock::now() - t0);
    run.peakRiseKb = tt::bench::peakRssKb() - before;
    run.painted = watch.painted() && showsMark(*viewer);
    viewer.reset();
    QCoreApplication::processEvents();
    return run;
}

void BM_PdfFirstPage(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("twenty.pdf"));
    if (!writePdf(pdf)) {
        state.SkipWithError("the PDF could not be written");
        return;
    }
    if (!openViewer(pdf).painted) {
        state.SkipWithError("the viewer did not paint page 1 with its mark");
        return;
    }
    const std::vector<std::string> reference{"pdftoppm", "-f", "1", "-l", "1", pdf.toStdString()};
    std::vector<double> ours, theirs, oursRiseMb, theirPeakMb;
    for (auto _ : state) {
        const Opening run = openViewer(pdf);
        if (!run.painted) {
            state.SkipWithError("the viewer did not paint page 1 with its mark");
            return;
        }
        const tt::bench::ChildRun ppm = tt::bench::runChild(reference);
        if (!ppm.succeeded) {
            state.SkipWithError("pdftoppm failed");
            return;
        }
        ours.push_back(run.seconds);
        oursRiseMb.push_back(double(run.peakRiseKb) / 1024.0);
        theirs.push_back(ppm.seconds);
        theirPeakMb.push_back(double(ppm.peakKb) / 1024.0);
        state.SetIterationTime(run.seconds);
    }
    const double ratio = median(ours) / median(theirs);
    state.counters["viewer_median_s"] = median(ours);
    state.counters["pdftoppm_median_s"] = median(theirs);
    state.counters["time_ratio"] = ratio;
    state.counters["viewer_peak_rise_MB"] = median(oursRiseMb);
    state.counters["pdftoppm_peak_MB"] = median(theirPeakMb);
    tt::bench::reportRatio("pdf_page_1/pdftoppm", ratio);
    tt::bench::reportRatio("viewer_peak_rise_MB", median(oursRiseMb));
    tt::bench::reportRatio("pdftoppm_peak_MB", median(theirPeakMb));
}
BENCHMARK(BM_PdfFirstPage)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return tt::bench::runWindowBenchmarks(argc, argv);
}
