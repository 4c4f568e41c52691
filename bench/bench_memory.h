#pragma once

#include <string>

namespace bench {

struct PeakMemory {
    int loaded = 0;
    long baseline_kb = -1;
    long peak_kb = -1;
};

// Loads the file as the editor does in a child process and measures how far
// its resident memory rose above what it started with.
PeakMemory measure_load_in_child(const std::string& path);

}  // namespace bench
