#pragma once

// The dithering methods behind palette_indices (core/colour/dither.h).

#include <cstdint>
#include <vector>

#include "core/colour/colour.h"
#include "core/colour/dither.h"
#include "core/colour/nearest_colour.h"
#include "core/colour/oklab.h"
#include "core/reduction/rgba_pixels.h"

namespace core {

// The palette as the dithering methods use it: nearest colours are found in
// OKLab, mixes are made in linear light.
struct DitherPalette {
    NearestColour nearest;
    std::vector<LinearRgb> light;
    // For each colour, a little under a quarter of the squared distance to
    // its nearest other colour: a colour nearer than that is nearest to it.
    std::vector<float> quarter_gap;

    explicit DitherPalette(const std::vector<Rgb8>& colours);

    // The index of the nearest colour to `colour`, as NearestColour finds it;
    // `guess` (an index, or -1) is checked first and spares the search when
    // `colour` lies well inside its reach.
    int index_of(const OkLab& colour, int guess) const;
};

// Index per pixel of `pixels`, top row first, transparent pixels getting
// `transparent_index`. `strength` is 0..1 (not 0: that is plain matching).

// Pattern dithering with a Bayer matrix of `order` (2, 4 or 8).
void ordered_dither(const RgbaPixels& pixels, const DitherPalette& palette, int order, float strength,
                    std::uint8_t transparent_index, std::vector<std::uint8_t>& indices);

// Error diffusion with `dither`'s kernel; `dither` must be one of the
// diffusing modes (is_error_diffusion).
void diffuse_error(const RgbaPixels& pixels, const DitherPalette& palette, Dither dither, float strength,
                   std::uint8_t transparent_index, std::vector<std::uint8_t>& indices);
bool is_error_diffusion(Dither dither);

}  // namespace core
