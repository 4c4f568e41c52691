#pragma once

#include <FreeImage.h>

#include "base/pixel_buffer.h"

namespace core {

// The preview's pixels made from FreeImage's decode, with no second decode of
// the file: 24- and 32-bit pictures are reduced by blocks (BlockReducer,
// preview_reduction_factor) straight from the bitmap's rows, as the screen
// decoder's pixels of the same picture would be; any other kind (grey,
// palette, 16 bits a channel) is made 32-bit one band of blocks at a time and
// reduced the same way, so that no full-size copy is made. Empty when
// FreeImage cannot convert the bitmap.
base::PixelBuffer preview_from_bitmap(FIBITMAP* bitmap);

}  // namespace core
