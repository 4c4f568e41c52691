// The one entry point of tessora_bench: runs the benchmarks, then prints the
// summary lines they left (ratios against their reference paths).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "bench_summary.h"

namespace {

std::vector<std::string>& summary_lines() {
    static std::vector<std::string> lines;
    return lines;
}

}  // namespace

namespace bench {

void add_summary_line(const std::string& line) { summary_lines().push_back(line); }

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!summary_lines().empty()) {
        std::printf("\nSummary\n");
        for (const std::string& line : summary_lines()) std::printf("%s\n", line.c_str());
    }
    return 0;
}
