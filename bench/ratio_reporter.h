#pragma once

// The console report of Google Benchmark that also remembers the time per iteration of each
// benchmark, so that a program can print the ratio of two of them measured in the same run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    // Time per iteration by benchmark name.
    std::map<std::string, double> times;
};
