#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace cli {

// Bounds the memory of the pictures in flight: a picture starts when its
// estimated cost fits beside the others', or when it is the only one (a
// picture bigger than the whole budget runs by itself).
class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t bytes) : budget_(bytes) {}

    // Waits until `bytes` may be taken.
    void take(std::uint64_t bytes);
    void give_back(std::uint64_t bytes);

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::uint64_t budget_;
    std::uint64_t in_use_ = 0;
    int holders_ = 0;
};

// The default budget: half of the memory available now (MemAvailable on
// Linux, the available physical memory on Windows); 1 GiB when unknown.
std::uint64_t default_memory_budget();

// "512M", "2G", "1.5G", "800000000": bytes, or none when the text is no size.
std::optional<std::uint64_t> parse_memory_size(const std::string& text);

}  // namespace cli
