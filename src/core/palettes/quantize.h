#pragma once

#include <FreeImage.h>

#include <vector>

#include "core/colour/colour.h"
#include "core/colour/dither.h"
#include "core/free_image_bitmap.h"
#include "core/reduction/rgba_pixels.h"

namespace core {

// Output 0 on a palette: an 8-bit indexed bitmap whose palette entries
// 0 .. n-1 are `palette`'s n colours (1 to 256). When some pixel has alpha
// below 128, one entry is transparent (alpha 0 in the transparency table,
// black): entry n, or entry 255 when the palette fills all 256 (its colour is
// then not used for opaque pixels). The unused entries are black. Null when
// FreeImage cannot make the bitmap. `strength` is the dithering's, 0..100.
FreeImageBitmap quantize(const RgbaPixels& pixels, const std::vector<Rgb8>& palette, Dither dither,
                         int strength = max_dither_strength);

// How many palette entries an indexed result of quantize uses: its colours,
// plus the transparent one when it has one.
int used_palette_entries(FIBITMAP* indexed, int colour_count);

}  // namespace core
