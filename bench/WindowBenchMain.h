#pragma once

// The end of main() of a benchmark program that opens windows: offscreen unless the run
// names a platform, one application object, and the scripted user interface, so that any
// prompt stops the run with its text instead of blocking it.

#include "bench/BenchMain.h"

#include "platform/ui/ScriptedUserInterface.h"

#include <QApplication>

namespace tt::bench {

inline int runWindowBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tt::ui::ScriptedUserInterface ui;
    const tt::ui::ScopedUserInterface installed(ui);
    return runBenchmarks(argc, argv);
}

} // namespace tt::bench
