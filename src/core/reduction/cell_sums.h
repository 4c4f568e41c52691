#pragma once

#include <cstdint>
#include <vector>

#include "core/reduction/cell_grid.h"
#include "core/reduction/selection_pixels.h"

namespace core {

// The whole-number sums of each channel over each cell of a grid, and the
// sums of their squares when asked: what the means and variances of the
// cells are made of. Index ((row * columns) + column) * channels + channel.
struct CellSums {
    int columns = 0;
    int rows = 0;
    int channels = 0;
    std::vector<std::uint64_t> sums;
    std::vector<std::uint64_t> squares;  // empty unless asked for
    std::vector<std::uint64_t> counts;   // pixels in each cell

    std::size_t at(int column, int row, int channel) const {
        return (static_cast<std::size_t>(row) * columns + column) * channels + channel;
    }
};

// One pass over the selection's rows, each summed run by run with the box
// filter's kernels.
CellSums cell_sums(const SelectionPixels& pixels, const CellGrid& grid, bool with_squares);

}  // namespace core
