#pragma once

// What the benchmarks that time a windowed program's start share: the runs of one program
// (times and peaks), and the end of main(), which starts the children offscreen so that each
// ends as soon as its event loop runs.

#include "bench/BenchMain.h"
#include "bench/ChildRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace tt::bench {

struct WindowStartRuns
{
    std::vector<double> seconds;
    std::vector<double> peakMb;

    bool add(const ChildRun& run)
    {
        seconds.push_back(run.seconds);
        peakMb.push_back(double(run.peakKb) / 1024.0);
        return run.succeeded;
    }
};

inline int runWindowStartBenchmarks(int argc, char** argv)
{
    // The children inherit all three: no display needed, the program closes its window at
    // once, and Qt finds a runtime folder of its own rather than warning for each start.
    QTemporaryDir runtime;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TT_QUIT_AFTER_START", "1");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

} // namespace tt::bench
