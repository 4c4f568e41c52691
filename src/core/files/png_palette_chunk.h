#pragma once

#include <cstdint>
#include <vector>

namespace core {

// Cuts the PLTE chunk of the PNG file in `png` to its first `entries`
// colours and gives it a new CRC. FreeImage always writes all 256 entries of
// an 8-bit palette; a palette of the colours in use is what other programs
// read as the picture's palette. A file without a PLTE chunk is left as it
// is (FreeImage writes a palette that is the grey ramp as grey levels). False
// (and `png` unchanged) when the PLTE chunk has fewer entries or the chunks
// do not add up to the file.
bool shorten_palette_chunk(std::vector<std::uint8_t>& png, int entries);

}  // namespace core
