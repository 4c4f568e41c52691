// The memory bound of an export: the sizes --memory takes, the pictures in
// flight kept within the budget, and a picture's cost read from its header.

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "cli/memory_budget.h"
#include "command_test_support.h"
#include "core/picture/load_cost.h"

namespace {

constexpr std::uint64_t mebibyte = 1024 * 1024;

TEST(MemoryBudget, SizesTheOptionTakes) {
    const struct {
        const char* text;
        std::optional<std::uint64_t> bytes;
    } cases[] = {
        {"512M", 512 * mebibyte}, {"2G", 2048 * mebibyte},   {"1.5g", 1536 * mebibyte}, {"3MiB", 3 * mebibyte},
        {"4MB", 4 * mebibyte},    {"2097152", 2 * mebibyte}, {"1024K", mebibyte},       {"", std::nullopt},
        {"lots", std::nullopt},   {"12", std::nullopt},      {"-1G", std::nullopt},     {"2X", std::nullopt},
        {"0G", std::nullopt},     {"1e30G", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::parse_memory_size(c.text), c.bytes) << c.text;
}

// Holds `cost` for a moment while noting the most bytes ever held at once.
struct Peak {
    std::atomic<std::uint64_t> held{0};
    std::atomic<std::uint64_t> most{0};

    void hold(cli::MemoryBudget& budget, std::uint64_t cost) {
        budget.take(cost);
        const std::uint64_t now = held += cost;
        std::uint64_t seen = most;
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        held -= cost;
        budget.give_back(cost);
    }
};

TEST(MemoryBudget, PicturesInFlightStayWithinTheBudgetAndABigOneRunsAlone) {
    const struct {
        const char* name;
        std::vector<std::uint64_t> costs;
        std::uint64_t most_at_once;  // at most, or exactly when one cost is above the budget
    } cases[] = {
        {"eight of 40 in 100: two at a time", {40, 40, 40, 40, 40, 40, 40, 40}, 100},
        {"one of 250 among 40s: it runs alone", {40, 40, 250, 40, 40}, 250},
    };
    for (const auto& c : cases) {
        cli::MemoryBudget budget(100);
        Peak peak;
        std::vector<std::thread> threads;
        for (const std::uint64_t cost : c.costs) threads.emplace_back([&, cost] { peak.hold(budget, cost); });
        for (std::thread& thread : threads) thread.join();
        if (c.most_at_once > 100) {
            EXPECT_EQ(peak.most, c.most_at_once) << c.name;
        } else {
            EXPECT_LE(peak.most, c.most_at_once) << c.name;
        }
    }
}

TEST(MemoryBudget, APicturesCostComesFromItsHeader) {
    command_test::ScratchFolder folder;
    // Few bytes on disk, many pixels: the cost follows the pixels.
    const std::string wide = folder.file("wide.png");
    const core::FreeImageBitmap flat(FreeImage_Allocate(4000, 3000, 8));
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, flat.get(), wide.c_str(), PNG_Z_BEST_COMPRESSION));
    const std::string small = folder.file("small.jpg");
    command_test::write_test_picture(small, 40, 30);

    EXPECT_GE(core::estimated_load_bytes(wide), 4000ULL * 3000 * 4);
    EXPECT_LT(core::estimated_load_bytes(small), 64 * mebibyte);
    EXPECT_LT(core::estimated_load_bytes(folder.file("missing.png")), 64 * mebibyte);
}

}  // namespace
