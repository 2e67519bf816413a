// The transporter's cold start to its main window shown (offscreen, closing as soon as the
// event loop runs), against a bare Qt program that shows one empty window the same way.
// Each iteration copies the program into a fresh folder and runs the bare window, the first
// start there (which makes the settings and the database) and a second start in the same
// folder. The counters give the medians, their ratios and each child's own peak memory.

#include "bench/BenchMain.h"
#include "bench/BenchSupport.h"
#include "bench/ChildRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using tt::bench::median;

// The runs of one program: their times and peaks.
struct Runs
{
    std::vector<double> seconds;
    std::vector<double> peakMb;

    bool add(const tt::bench::ChildRun& run)
    {
        seconds.push_back(run.seconds);
        peakMb.push_back(double(run.peakKb) / 1024.0);
        return run.succeeded;
    }
};

void BM_ColdStart(benchmark::State& state)
{
    const std::string bareWindow = TT_BARE_WINDOW;
    Runs bare, first, second;
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString program = QDir(folder.path()).filePath(QStringLiteral("tavreltran"));
        if (!QFile::copy(QStringLiteral(TT_PROGRAM), program)) {
            state.SkipWithError("the program could not be copied");
            break;
        }
        const bool ran = bare.add(tt::bench::runChild({bareWindow})) &&
                         first.add(tt::bench::runChild({program.toStdString()})) &&
                         second.add(tt::bench::runChild({program.toStdString()}));
        if (!ran) {
            state.SkipWithError("a start failed");
            break;
        }
        state.SetIterationTime(first.seconds.back());
    }
    if (bare.seconds.empty())
        return;
    auto& c = state.counters;
    c["bare_median_s"] = median(bare.seconds);
    c["first_median_s"] = median(first.seconds);
    c["second_median_s"] = median(second.seconds);
    c["first_time_ratio"] = median(first.seconds) / median(bare.seconds);
    c["second_time_ratio"] = median(second.seconds) / median(bare.seconds);
    c["bare_peak_MB"] = median(bare.peakMb);
    c["first_peak_MB"] = median(first.peakMb);
    c["second_peak_MB"] = median(second.peakMb);
    c["first_memory_ratio"] = median(first.peakMb) / median(bare.peakMb);
    c["second_memory_ratio"] = median(second.peakMb) / median(bare.peakMb);
}
BENCHMARK(BM_ColdStart)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The children inherit both: no display needed, and the program closes its window at once.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TT_QUIT_AFTER_START", "1");
    QCoreApplication app(argc, argv);
    return tt::bench::runBenchmarks(argc, argv);
}
