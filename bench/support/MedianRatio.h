// The main of a benchmark judged by its times: runs the benchmarks named on the command
// line (all by default) with Google Benchmark's usual table and keeps each one's real time,
// the median of its repetitions (benchmarks registered with Repetitions(n) and
// ReportAggregatesOnly) or its one run's; runAndPrintRatio prints the ratio of two of them.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Prints as usual and keeps each benchmark's real time, by function name: the median of
// its repetitions, else its run's. Failed runs are left out.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                median[r.run_name.function_name] = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                median.emplace(r.run_name.function_name, r.GetAdjustedRealTime());
        }
    }
    std::map<std::string, double> median;
};

// Runs the benchmarks into 'times' (each one's median real time, in its own unit). False
// when the command line holds arguments Google Benchmark does not know.
inline bool runMedians(int argc, char** argv, std::map<std::string, double>& times) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    times = std::move(reporter.median);
    return true;
}

// Runs the benchmarks, then calls 'print' with median(ours) / median(base), or says the
// ratio was not measured when a filter left either out. Returns main's exit status.
inline int runAndPrintRatio(int argc, char** argv, const std::string& ours, const std::string& base,
                            const std::function<void(double)>& print) {
    std::map<std::string, double> times;
    if (!runMedians(argc, argv, times)) return 1;
    const auto a = times.find(ours);
    const auto b = times.find(base);
    if (a == times.end() || b == times.end() || b->second <= 0.0) {
        std::printf("ratio: not measured (run both benchmarks)\n");
        return 0;
    }
    print(a->second / b->second);
    return 0;
}

}  // namespace bench
