#pragma once

// A console reporter that also keeps each benchmark's CPU time per iteration, so a
// program can print our time beside a yardstick measured in the same run. Of
// repeated runs it keeps the fastest: what a shared machine adds only slows.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class ofBenchRatioReporter : public benchmark::ConsoleReporter {
public:
    struct Pair {
        std::string label;
        std::string ours;
        std::string theirs;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
                const auto [at, added] = cpu.emplace(run.benchmark_name(), run.GetAdjustedCPUTime());
                if (!added && run.GetAdjustedCPUTime() < at->second) at->second = run.GetAdjustedCPUTime();
            }
        }
    }

    // One line per pair that ran (a filter on the command line may leave some out).
    void printRatios(const char* title, const char* oursName, const char* theirsName,
                     const std::vector<Pair>& pairs) const {
        std::printf("\n%s\n%-32s %14s %14s %8s\n", title, "", oursName, theirsName, "ratio");
        for (const Pair& p : pairs) {
            const auto ours = cpu.find(p.ours);
            const auto theirs = cpu.find(p.theirs);
            if (ours == cpu.end() || theirs == cpu.end() || theirs->second <= 0) {
                continue;
            }
            std::printf("%-32s %14.2f %14.2f %8.2f\n", p.label.c_str(), ours->second, theirs->second,
                        ours->second / theirs->second);
        }
    }

private:
    std::map<std::string, double> cpu;
};
