#include "cli/memory_budget.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace cli {

namespace {

constexpr std::uint64_t unknown_memory_budget = 1ULL << 30;
constexpr std::uint64_t kibibyte = 1024;

// Bytes the system can give without swapping, or 0 when it does not say.
std::uint64_t available_memory() {
#ifdef _WIN32
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? static_cast<std::uint64_t>(status.ullAvailPhys) : 0;
#else
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        std::istringstream fields(line);
        std::string key;
        std::uint64_t kib = 0;
        if (fields >> key >> kib && key == "MemAvailable:") return kib * kibibyte;
    }
    return 0;
#endif
}

}  // namespace

void MemoryBudget::take(std::uint64_t bytes) {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [&] { return holders_ == 0 || in_use_ + bytes <= budget_; });
    in_use_ += bytes;
    ++holders_;
}

void MemoryBudget::give_back(std::uint64_t bytes) {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        in_use_ -= bytes;
        --holders_;
    }
    changed_.notify_all();
}

std::uint64_t default_memory_budget() {
    const std::uint64_t available = available_memory();
    return available == 0 ? unknown_memory_budget : available / 2;
}

std::optional<std::uint64_t> parse_memory_size(const std::string& text) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return std::nullopt;
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    std::string unit(end);
    for (char& c : unit) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (unit.size() == 2 && unit[1] == 'B') unit.pop_back();
    if (unit.size() == 3 && unit.substr(1) == "IB") unit.resize(1);
    double factor = 1;
    if (unit == "K") {
        factor = 1024.0;
    } else if (unit == "M") {
        factor = 1024.0 * 1024;
    } else if (unit == "G") {
        factor = 1024.0 * 1024 * 1024;
    } else if (unit == "T") {
        factor = 1024.0 * 1024 * 1024 * 1024;
    } else if (!unit.empty() && unit != "B") {
        return std::nullopt;
    }
    const double bytes = number * factor;
    // Below a mebibyte is surely a slip; above 2^62 is no memory anyone has.
    if (!(bytes >= 1024.0 * 1024) || bytes > 4.6e18) return std::nullopt;
    return static_cast<std::uint64_t>(bytes);
}

}  // namespace cli
