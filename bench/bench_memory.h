#pragma once

#include <string>

namespace bench {

struct PeakMemory {
    int loaded = 0;
    long baseline_kb = -1;
    long peak_kb = -1;
    double load_ms = 0.0;  // wall time of the load
};

// Loads the file as the editor does in a child process and measures how far
// its resident memory rose above what it started with, and how long it took.
PeakMemory measure_load_in_child(const std::string& path);

}  // namespace bench
