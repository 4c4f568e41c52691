#pragma once

#include <FreeImage.h>

#include "core/free_image_bitmap.h"
#include "base/geometry.h"

namespace core {

// The selection of `source` (picture coordinates, top-down, right and bottom
// exclusive) reduced to width x height, each result pixel the most common
// colour of its cell (the box filter's cell): k-means with three clusters in
// OKLab (with alpha as a fourth axis), as in Lloyd, "Least squares
// quantization in PCM" (1982), from a fixed start, then the cell's pixel
// nearest to the centre of the largest cluster, colour and alpha. So no colour
// appears that the cell does not hold. Cells of more than 8 x 8 pixels are
// read on an even 8 x 8 grid. 24-bit pictures give 24-bit results, all
// others 32-bit; null when the bitmap cannot be made.
FreeImageBitmap dominant_reduce(FIBITMAP* source, const base::Rect& selection, int width, int height);

}  // namespace core
