#include "core/picture/shared_load_progress.h"

#include <algorithm>

namespace core {

namespace {

constexpr long long whole = 100;

}  // namespace

void SharedLoadProgress::report(long long done, long long total) {
    total_.store(total);
    done_.store(done);
}

int SharedLoadProgress::percent() const {
    // The two are read apart: a done beyond the total is clamped.
    const long long done = done_.load();
    const long long total = total_.load();
    if (total <= 0) return 0;
    return static_cast<int>(std::clamp(done * whole / total, 0LL, whole));
}

}  // namespace core
