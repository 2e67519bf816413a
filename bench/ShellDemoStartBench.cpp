// The shell's test product started to its main window shown (offscreen, ending as soon as
// its event loop runs), against the bare Qt window that shows one empty window the same way.
// Each iteration runs, in a fresh folder, the bare window, the product's first start (which
// installs its tables) and a second start there.
//
// The counters give the medians, their ratios and each child's own peak memory. The run
// checks that every start ended with 0 and that the first start left the product's tables.

#include "bench/BenchSupport.h"
#include "bench/WindowStartRuns.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using tt::bench::median;

using Runs = tt::bench::WindowStartRuns;

bool tablesInstalled(const QString& folder)
{
    const QDir data(QDir(folder).filePath(QStringLiteral("DATA")));
    return data.exists(QStringLiteral("AppInfo.db")) && data.exists(QStringLiteral("Security.db")) &&
           data.exists(QStringLiteral("QLSCommon.db"));
}

void BM_ShellDemoStart(benchmark::State& state)
{
    const std::string demo = TT_SHELL_DEMO;
    Runs bare, first, second;
    for (auto _ : state) {
        QTemporaryDir folder;
        const std::string path = folder.path().toStdString();
        const bool ran = bare.add(tt::bench::runChild({TT_BARE_WINDOW})) &&
                         first.add(tt::bench::runChild({demo, path, "--init"})) &&
                         tablesInstalled(folder.path()) && second.add(tt::bench::runChild({demo, path}));
        if (!ran) {
            state.SkipWithError("a start failed, or the first start installed no tables");
            break;
        }
        state.SetIterationTime(second.seconds.back());
    }
    if (second.seconds.empty())
        return;
    auto& c = state.counters;
    c["bare_median_s"] = median(bare.seconds);
    c["first_median_s"] = median(first.seconds);
    c["second_median_s"] = median(second.seconds);
    c["bare_peak_MB"] = median(bare.peakMb);
    c["first_peak_MB"] = median(first.peakMb);
    c["second_peak_MB"] = median(second.peakMb);
    tt::bench::reportRatio("demo_first_start/bare", median(first.seconds) / median(bare.seconds));
    tt::bench::reportRatio("demo_start/bare", median(second.seconds) / median(bare.seconds));
    tt::bench::reportRatio("demo_peak/bare_peak", median(second.peakMb) / median(bare.peakMb));
}
BENCHMARK(BM_ShellDemoStart)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return tt::bench::runWindowStartBenchmarks(argc, argv);
}
