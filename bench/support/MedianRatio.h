// The main of a benchmark judged by one ratio: runs the benchmarks named on the command
// line (all by default) with Google Benchmark's usual table, then the ratio of two of
// them, each taken as the median real time of its repetitions (the benchmarks register
// with Repetitions(n) and ReportAggregatesOnly).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Prints as usual and keeps each benchmark's median real time.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                median[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> median;
};

// Runs the benchmarks, then calls 'print' with median(ours) / median(base), or says the
// ratio was not measured when a filter left either out. Returns main's exit status.
inline int runAndPrintRatio(int argc, char** argv, const std::string& ours, const std::string& base,
                            const std::function<void(double)>& print) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto a = reporter.median.find(ours);
    const auto b = reporter.median.find(base);
    if (a == reporter.median.end() || b == reporter.median.end() || b->second <= 0.0) {
        std::printf("ratio: not measured (run both benchmarks)\n");
        return 0;
    }
    print(a->second / b->second);
    return 0;
}

}  // namespace bench
