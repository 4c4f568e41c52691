#pragma once

#include <cstddef>
#include <cstdint>

namespace core {

// Where the values of one tie lie: its run's i-th value at first[i * stride]
// (count of them), the products of its run's weight (BoxTieProducts), and
// where its byte goes.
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
    void settle();

private:
    static constexpr int side_by_side = 4;
    BoxTie waiting_[side_by_side] = {};
    int waiting_count_ = 0;
};

}  // namespace core
