#pragma once

// Small helpers the benchmarks share: peak memory, seconds and medians.

#include <sys/resource.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace tt::bench {

// The peak resident size in KiB of this process (RUSAGE_SELF) or of its largest waited-for
// child (RUSAGE_CHILDREN; on Linux a child's peak is at least the size of the process that
// started it, see ChildPeak.cpp).
inline long maxRssKb(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

// This process's peak resident size in KiB since the last restartPeakRssKb(): the kernel's
// high-water mark where /proc has it (Linux), else the peak of the whole run.
inline long peakRssKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return maxRssKb(RUSAGE_SELF);
}

// Starts the peak afresh at the current size, so that a benchmark does not see the peak an
// earlier one left (getrusage keeps the peak of exited threads, so it cannot be restarted).
// Free heap goes back to the system first: memory an earlier benchmark freed would otherwise
// stay resident and hide what this one needs. Returns that size in KiB.
inline long restartPeakRssKb()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    std::ofstream("/proc/self/clear_refs") << "5";
    return peakRssKb();
}

inline double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace tt::bench
