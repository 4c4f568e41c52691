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

}  // namespace core
