#pragma once

#include <cstdint>

#include "core/reduction/box_row_sums.h"

namespace core {

// The sum of the squares of each channel over `count` pixels of `channels`
// bytes (1, 3 or 4) from `pixels`, added to squares[0 .. channels). Whole
// numbers, so every kernel (AVX2, SSE2 or the plain loop; the box filter's
// choice of names) gives the same sums.
void add_square_sums(const std::uint8_t* pixels, int count, int channels, std::uint64_t* squares,
                     BoxKernel kernel = BoxKernel::fastest);

// The same for many runs of one cell, row after row: the squares stay in the
// vector kernel's lanes from run to run and are sorted into channels only
// when asked for (sorting them after every run of every row took longer
// than the squares themselves). With AVX2 (BoxKernel::fastest where the
// processor has it); the SSE2 kernel and the plain loop add each run on its
// own.
class SquareSumLanes {
public:
    explicit SquareSumLanes(int channels, BoxKernel kernel = BoxKernel::fastest);

    // Adds the squares of `count` pixels from `pixels`.
    void add(const std::uint8_t* pixels, int count);
    // The same for the same `count` pixels of two rows, in one pass (each
    // vector step squares and adds a byte of both).
    void add_two_rows(const std::uint8_t* first, const std::uint8_t* second, int count);
    // Adds what was added since the last call to squares[0 .. channels) and
    // starts again from nothing.
    void add_to(std::uint64_t* squares);

private:
    void empty_lanes_into(std::uint64_t* squares);

    int channels_;
    bool vector_ = false;  // AVX2, lanes kept between runs
    bool sse2_ = false;
    int blocks_since_empty_ = 0;
    std::uint64_t totals_[4] = {0, 0, 0, 0};
    alignas(32) std::uint32_t lanes_[48] = {};  // three vectors' lanes of two 32-byte halves
};

}  // namespace core
