#pragma once

#include <cstdint>
#include <vector>

#include "base/pixel_buffer.h"
#include "core/reduction/box_row_sums.h"

namespace core {

// A picture reduced by blocks as its rows arrive, top to bottom, so that a
// decoder can hand each row over while it is still in the cache: every
// factor x factor block (the last ones may be smaller) becomes one pixel
// holding the rounded mean of the pixels it holds, ceil(width / factor) x
// ceil(height / factor) in all, in `format`. With alpha the colours are
// weighted by alpha, so fully transparent pixels add nothing to a block's
// colour. A factor of 1 copies the rows as they are.
class BlockReducer {
public:
    BlockReducer(int width, int height, int factor, base::PixelFormat format);

    // The next row: width pixels of the format.
    void add_row(const std::uint8_t* row);
    // The reduced picture once every row has come; empty before.
    base::PixelBuffer take();

private:
    int width_;
    int height_;
    int factor_;
    bool with_alpha_;
    base::PixelBuffer reduced_;
    std::vector<BoxRun> blocks_;
    std::vector<std::uint64_t> sums_;
    std::vector<std::uint32_t> row_sums_;
    int row_ = 0;   // rows added so far
    int band_ = 0;  // the output row being summed
};

}  // namespace core
