#pragma once

// What the frame benchmarks report: the median and 90th percentile of per-frame times, and the
// CPU time of the UI thread (Qt spreads large fills over a thread pool, so the wall time is
// the figure that counts; the CPU time shows the cost without the machine's other load).

#include <time.h>

#include <algorithm>
#include <vector>

// CPU time of this thread, in milliseconds.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

inline double percentile90(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() * 9 / 10];
}
