#pragma once

#include <vector>

namespace core {

// `count` pixels from `first` along one axis.
struct Span {
    int first = 0;
    int count = 0;
};

// The pixels of a selection that make each result pixel: the box filter's
// windows for that selection and size, so that every method reads the same
// cells. Columns left to right and rows top to bottom, in pixels from the
// selection's top-left corner.
struct CellGrid {
    std::vector<Span> columns;
    std::vector<Span> rows;
};

// The cells for a selection_width x selection_height selection reduced (or
// enlarged) to width x height. Each cell holds at least one pixel.
CellGrid cell_grid(int selection_width, int selection_height, int width, int height);

}  // namespace core
