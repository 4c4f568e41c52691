#pragma once

#include <FreeImage.h>

#include "core/free_image_bitmap.h"
#include "core/reduction/box_row_sums.h"
#include "base/geometry.h"

namespace core {

// The selection of `source` (picture coordinates, top-down, right and bottom
// exclusive) reduced to width x height after Weber, Waechter, Amend, Guthe
// and Goesele, "Rapid, Detail-Preserving Image Downscaling" (SIGGRAPH Asia
// 2016): each result pixel is the mean of its cell (the box filter's) with
// every pixel weighted by its distance to a guide colour, the cells' means
// blurred with the 1-2-1 kernel and rounded to whole levels, raised to
// lambda = 1 (the authors' default), in whole numbers (1/64 steps).
// Pixels that stand out from their surroundings count for more, so thin
// lines and small bright spots survive. A cell whose pixels all equal its
// guide takes the guide. 24-bit pictures give 24-bit results, all others
// 32-bit (alpha is weighed like a colour channel); null when the bitmap
// cannot be made. `kernel` avx2 or fastest runs the 3-byte pixels eight at a
// time where the processor has AVX2; every kernel gives the same bytes.
FreeImageBitmap detail_reduce(FIBITMAP* source, const base::Rect& selection, int width, int height,
                              BoxKernel kernel = BoxKernel::fastest);

}  // namespace core
