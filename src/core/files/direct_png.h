#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <vector>

namespace core {

// Whether encode_direct_png can write this bitmap: an 8-bit grey or indexed,
// 24-bit or 32-bit FIT_BITMAP with no ICC profile and no background colour
// (what the outputs are). `indexed`: an 8-bit bitmap whose enlargements keep
// its palette and transparency (enlarge_indexed) rather than being grey levels.
bool can_encode_direct_png(FIBITMAP* bitmap, bool indexed);

// The PNG file FreeImage_Save(FIF_PNG, ..., 0) writes for `bitmap` enlarged
// `factor` times (each pixel repeated in a factor x factor block, as enlarge()
// and enlarge_indexed() make it), byte for byte, without making the enlarged
// bitmap: the rows are made one at a time, and of each run of `factor` equal
// rows only the first goes through libpng's choice of filter (the others are
// all zeros under the filter it would choose). The chunks besides the pixels
// are libpng's own. Appends to `png`; false when out of memory or the bitmap
// is one can_encode_direct_png refuses.
bool encode_direct_png(FIBITMAP* bitmap, int factor, bool indexed, std::vector<std::uint8_t>& png);

}  // namespace core
