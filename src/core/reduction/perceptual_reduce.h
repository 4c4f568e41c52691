#pragma once

#include <FreeImage.h>

#include "core/free_image_bitmap.h"
#include "base/geometry.h"

namespace core {

// The selection of `source` (picture coordinates, top-down, right and bottom
// exclusive) reduced to width x height after Oeztireli and Gross, "Perceptually
// Based Downscaling of Images" (SIGGRAPH 2015): the closed-form result that
// maximises SSIM between the picture and the result over 2 x 2 patches of
// result pixels. From each cell's mean L and mean of squares (the box
// filter's cells), per patch the mean M of L, the variance S_l of L and the
// variance S_h of the picture's pixels, R = sqrt(S_h / S_l) (0 where S_l is
// tiny); each result pixel averages M + R (L - M) over the patches that hold
// it. Channel by channel, alpha too. 24-bit pictures give 24-bit results, all
// others 32-bit; null when the bitmap cannot be made.
FreeImageBitmap perceptual_reduce(FIBITMAP* source, const base::Rect& selection, int width, int height);

}  // namespace core
