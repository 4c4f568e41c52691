#pragma once

#include "core/free_image_bitmap.h"
#include "editor/image_document.h"
#include "gfx/geometry.h"

namespace document {

// The checks and stores of ImageDocument::set_selection_and_size without the
// rebuild: a rectangle inside the picture becomes the selection (rounded as
// floor(v + 0.5) in single precision), each size from 1 to 64 becomes the
// target size; whatever does not pass is left as it was.
void apply_selection_and_size(ImageDocument& document, gfx::RectF rect, int width, int height);

// The rest of a rebuild once output 0 is made: the four enlargements, and the
// two display images. A null output 0 (FreeImage out of memory) or a failed
// enlargement leaves the previous outputs and images as they were.
void install_outputs(ImageDocument& document, FreeImageBitmap output0);

}  // namespace document
