#pragma once

// The shared end of every benchmark program's main(), after it has made its application
// object and whatever else the run needs.

#include <benchmark/benchmark.h>

namespace tt::bench {

inline int runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tt::bench
