#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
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

// FreeImage's products weight * value, for every byte value, of each
// weight asked for: a tie's sum then adds table entries, the same doubles.
class BoxTieProducts {
public:
    const double* of(double weight) {
        for (const auto& table : tables_) {
            if (table.first == weight) return table.second.data();
        }
        std::array<double, 256> products{};
        for (int v = 0; v < 256; ++v) products[static_cast<std::size_t>(v)] = weight * static_cast<double>(v);
        tables_.emplace_back(weight, products);
        return tables_.back().second.data();
    }

private:
    std::deque<std::pair<double, std::array<double, 256>>> tables_;
};

// Where the values of one tie lie: its run's i-th value at
// first[i * stride], the products of its run's weight, and where its byte
// goes.
struct BoxTie {
    int count;
    const double* products;
    const std::uint8_t* first;
    std::ptrdiff_t stride;
    std::uint8_t* target;
};

// box_run_tie_value for the ties added, four side by side, each its own chain
// of the same additions in the same order, so that the processor overlaps
// the chains instead of waiting on each addition. Ties wait until four have
// come (from any rows) or until settle(), which its user calls before it
// reads the bytes or changes the values of any tie added.
class BoxTieSettler {
public:
    void add(const BoxTie& tie) {
        waiting_[waiting_count_++] = tie;
        if (waiting_count_ == side_by_side) settle();
    }

    void settle() {
        if (waiting_count_ == 0) return;
        // A group of fewer is filled up with repeats of its last tie.
        for (int l = waiting_count_; l < side_by_side; ++l) waiting_[l] = waiting_[waiting_count_ - 1];
        waiting_count_ = 0;
        const BoxTie& a = waiting_[0];
        const BoxTie& b = waiting_[1];
        const BoxTie& c = waiting_[2];
        const BoxTie& d = waiting_[3];
        int shortest = a.count;
        for (const BoxTie* tie : {&b, &c, &d}) shortest = tie->count < shortest ? tie->count : shortest;
        double va = 0.0, vb = 0.0, vc = 0.0, vd = 0.0;
        for (int i = 0; i < shortest; ++i) {
            va += a.products[a.first[i * a.stride]];
            vb += b.products[b.first[i * b.stride]];
            vc += c.products[c.first[i * c.stride]];
            vd += d.products[d.first[i * d.stride]];
        }
        const double values[side_by_side] = {va, vb, vc, vd};
        for (int l = 0; l < side_by_side; ++l) {
            const BoxTie& tie = waiting_[l];
            double value = values[l];
            for (int i = shortest; i < tie.count; ++i) value += tie.products[tie.first[i * tie.stride]];
            *tie.target = box_tie_byte(value);
        }
    }

private:
    static constexpr int side_by_side = 4;
    BoxTie waiting_[side_by_side] = {};
    int waiting_count_ = 0;
};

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
