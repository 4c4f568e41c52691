#pragma once

#include <atomic>

#include "core/picture/load_progress.h"

namespace core {

// A LoadProgress that one thread's decode fills in and another thread reads
// and cancels.
class SharedLoadProgress final : public LoadProgress {
public:
    void report(long long done, long long total) override;
    bool cancelled() const override { return cancelled_.load(std::memory_order_relaxed); }

    // The decode stops at its next row or read.
    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    // How far it has got, 0 to 100; 0 before the first report.
    int percent() const;

private:
    std::atomic<long long> done_{0};
    std::atomic<long long> total_{0};
    std::atomic<bool> cancelled_{false};
};

}  // namespace core
