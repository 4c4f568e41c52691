// Times what a person waits for in the editor, the same way in every build, so that the
// browser's build can be compared with the desktop's (scripts/web/measure): loading a picture
// as L does, and the rebuild of the whole picture's outputs that - and + cause. Prints the
// median of each over the repeats.
//
// Usage: tessora_timing PICTURE [REPEATS]   (default 5)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/image_document.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int default_repeats = 5;

double milliseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PICTURE [REPEATS]\n", argv[0]);
        return 2;
    }
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : default_repeats;
    std::vector<double> loads;
    std::vector<double> rebuilds;
    for (int run = 0; run < repeats; ++run) {
        editor::ImageDocument document;
        Clock::time_point start = Clock::now();
        if (!document.load(argv[1])) {
            std::fprintf(stderr, "%s: cannot load\n", argv[1]);
            return 1;
        }
        loads.push_back(milliseconds_since(start));
        // Down and up again: the outputs are rebuilt from the whole picture each time.
        start = Clock::now();
        document.shrink_target();
        rebuilds.push_back(milliseconds_since(start));
        start = Clock::now();
        document.grow_target();
        rebuilds.push_back(milliseconds_since(start));
    }
    std::printf("load %.1f ms\nrebuild %.1f ms\n", median(loads), median(rebuilds));
    return 0;
}
