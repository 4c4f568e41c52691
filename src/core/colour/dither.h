#pragma once

#include <cstdint>
#include <vector>

#include "core/colour/colour.h"
#include "core/reduction/rgba_pixels.h"

namespace core {

// How a result is mapped onto a palette's colours (core/colour/dither_modes.h
// lists them with their names).
enum class Dither {
    none,                 // each pixel its nearest colour
    ordered4,             // a 4x4 Bayer threshold pattern
    ordered8,             // an 8x8 Bayer threshold pattern
    floyd_steinberg,      // error diffusion, 7/16 3/16 5/16 1/16
    atkinson,             // error diffusion, 1/8 to six neighbours (3/4 of the error)
    ordered2,             // a 2x2 Bayer threshold pattern
    jarvis_judice_ninke,  // error diffusion over two rows below, /48
    stucki,               // error diffusion over two rows below, /42
    burkes,               // error diffusion over one row below, /32
    sierra,               // error diffusion over two rows below, /32
    sierra_lite,          // error diffusion, 2/4 1/4 1/4
};

// How much of the dithering is applied, in percent: 0 is exactly Dither::none.
inline constexpr int min_dither_strength = 0;
inline constexpr int max_dither_strength = 100;

// The palette index of every pixel, top row first. Transparent pixels (alpha
// below 128) get `transparent_index`; the others an index of `palette`, which
// must not be empty. Each colour is matched to its nearest in OKLab; the
// dithering works in linear light (the carried error, the ordered patterns'
// mixes), so a dithered area gives off the light of the area it replaces.
// `strength` (0..100, clamped) scales the carried error and the patterns'
// reach. The result depends on nothing else: the same bytes on every run.
std::vector<std::uint8_t> palette_indices(const RgbaPixels& pixels, const std::vector<Rgb8>& palette, Dither dither,
                                          std::uint8_t transparent_index, int strength = max_dither_strength);

// The threshold rank (0 .. order^2 - 1) at (x, y) of the Bayer matrix of
// `order` (a power of two): e.g. for order 4 the first row is 0 8 2 10.
int bayer_rank(int order, int x, int y);

}  // namespace core
