#pragma once

#include <string>

namespace bench {

// A line for the summary that tessora_bench prints after all benchmarks ran.
void add_summary_line(const std::string& line);

}  // namespace bench
