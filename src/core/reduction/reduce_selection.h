#pragma once

#include <FreeImage.h>

#include "core/free_image_bitmap.h"
#include "core/reduction/reduction_method.h"
#include "base/geometry.h"

namespace core {

// Output 0 by `method`: the selection of `source` (picture coordinates,
// top-down, right and bottom exclusive) made width x height. The box filter
// is scale_selection's, byte for byte; the others read the same cells. Null
// when the bitmap cannot be made.
FreeImageBitmap reduce_selection(FIBITMAP* source, const base::Rect& selection, int width, int height, Method method);

}  // namespace core
