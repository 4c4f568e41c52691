#pragma once

#include <string>

namespace bench {

// A line for the summary that tessora_bench prints after all benchmarks ran.
void add_summary_line(const std::string& line);

// The summary lines of one benchmark, replacing what its earlier runs left
// (Google Benchmark may run a benchmark more than once to size it).
void set_summary_lines(const std::string& key, const std::string& lines);

}  // namespace bench
