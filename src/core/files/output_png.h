#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <vector>

namespace core {

// The PNG file of an output: `bitmap` enlarged `factor` times (1 for the
// bitmap itself), as FreeImage writes it at its defaults, into `png`. An
// 8-bit bitmap with `palette_entries` > 0 is the palette step's result: its
// enlargement repeats its indices and keeps its palette (enlarge_indexed),
// and the file has only its first `palette_entries` colours
// (shorten_palette_chunk); otherwise it is enlarged as enlarge() does. The
// usual outputs are written without making the enlargement (direct_png.h),
// any other bitmap by FreeImage from the enlarged bitmap, with the same
// bytes. False when the file cannot be made (out of memory).
bool encode_output_png(FIBITMAP* bitmap, int factor, int palette_entries, std::vector<std::uint8_t>& png);

}  // namespace core
