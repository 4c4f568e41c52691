#pragma once

#include <cstdint>
#include <vector>

namespace core {

// The source pixels one output value of FreeImage's box filter takes along one
// axis: `count` pixels from `first`, each weighted `weight` (equal weights,
// normalised to a sum of about 1).
struct BoxRun {
    int first = 0;
    int count = 0;
    double weight = 0.0;
    // ceil(2^40 / (2 * count)): divides by 2 * count with a multiply (exact
    // for the sums of runs shorter than box_run_reciprocal_limit).
    std::uint64_t reciprocal = 0;
};

// Runs at least this long divide with the processor's division instead.
constexpr int box_run_reciprocal_limit = 32768;

// FreeImage's box-filter weights for scaling `source_length` pixels to
// `target_length`, computed with its own double arithmetic, as runs of equal
// weights (the zero weights it keeps at a window's ends are dropped: they add
// nothing to its sums). Scanline order: for columns, run 0 is the bottom one.
std::vector<BoxRun> box_runs(int source_length, int target_length);

// The rounded quotient of a run's integer sum, (2 sum + count) / (2 count),
// and whether it is exact: an exact one means the mean ends in .5 (a tie).
inline std::uint32_t box_run_quotient(std::uint32_t sum, const BoxRun& run, bool& tie) {
    const std::uint32_t divisor = 2u * static_cast<std::uint32_t>(run.count);
    const std::uint32_t numerator = 2u * sum + static_cast<std::uint32_t>(run.count);
    const std::uint32_t quotient =
        run.count < box_run_reciprocal_limit
            ? static_cast<std::uint32_t>((static_cast<std::uint64_t>(numerator) * run.reciprocal) >> 40)
            : numerator / divisor;
    tie = quotient * divisor == numerator;
    return quotient;
}

// FreeImage's 8-bit value from its double sum: (int)(value + 0.5), clamped.
inline std::uint8_t box_tie_byte(double value) {
    const int rounded = static_cast<int>(value + 0.5);
    return static_cast<std::uint8_t>(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
}

// FreeImage's 8-bit value for a run whose mean ends exactly in .5, where its
// rounding errors decide: recomputed with its own arithmetic, in its order,
// from `value_at(i)` (the run's i-th value).
template <typename ValueAt>
inline std::uint8_t box_run_tie_value(const BoxRun& run, ValueAt value_at) {
    double value = 0.0;
    for (int i = 0; i < run.count; ++i) value += run.weight * static_cast<double>(value_at(i));
    return box_tie_byte(value);
}

// FreeImage's 8-bit value for one run whose integer sum is `sum`:
// (int)(sum of weight * value + 0.5), clamped. The rounded quotient of the
// integer sum is that value except at ties (box_run_tie_value).
template <typename ValueAt>
inline std::uint8_t box_run_value(std::uint32_t sum, const BoxRun& run, ValueAt value_at) {
    if (run.count == 0) return 0;
    bool tie = false;
    const std::uint32_t quotient = box_run_quotient(sum, run, tie);
    return tie ? box_run_tie_value(run, value_at) : static_cast<std::uint8_t>(quotient);
}

}  // namespace core
