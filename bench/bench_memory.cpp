#include "bench_memory.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "editor/image_document.h"

namespace bench {

namespace {

// A value in kB from /proc/self/status ("VmRSS", "VmHWM").
long status_kilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0) return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

}  // namespace

PeakMemory measure_load_in_child(const std::string& path) {
    PeakMemory result;
    int channel[2];
    if (::pipe(channel) != 0) return result;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        {
            // Start the high-water mark afresh at the current size.
            std::ofstream reset("/proc/self/clear_refs");
            reset << "5";
        }
        PeakMemory measured;
        measured.baseline_kb = status_kilobytes("VmRSS");
        {
            editor::ImageDocument document;
            const auto start = std::chrono::steady_clock::now();
            measured.loaded = document.load(path) ? 1 : 0;
            measured.load_ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            measured.peak_kb = status_kilobytes("VmHWM");
        }
        const ssize_t written = ::write(channel[1], &measured, sizeof measured);
        ::_exit(written == sizeof measured ? 0 : 1);
    }
    ::close(channel[1]);
    if (child > 0) {
        if (::read(channel[0], &result, sizeof result) != sizeof result) result = PeakMemory{};
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    ::close(channel[0]);
    return result;
}

}  // namespace bench
