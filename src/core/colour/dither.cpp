#include "core/colour/dither.h"

#include <algorithm>
#include <limits>

#include "core/colour/dither_kernels.h"

namespace core {

namespace {

constexpr int two_by_two = 2;
// A little less than a quarter, so that rounding cannot make the bound
// claim a colour that the search, in floats, would find beaten by a hair.
constexpr float safe_quarter = 0.24f;
constexpr int four_by_four = 4;
constexpr int eight_by_eight = 8;

int bayer_order(Dither dither) {
    switch (dither) {
    case Dither::ordered2: return two_by_two;
    case Dither::ordered4: return four_by_four;
    case Dither::ordered8: return eight_by_eight;
    default: return 0;
    }
}

}  // namespace

DitherPalette::DitherPalette(const std::vector<Rgb8>& colours)
    : nearest(colours), quarter_gap(colours.size(), std::numeric_limits<float>::infinity()) {
    light.reserve(colours.size());
    for (const Rgb8 colour : colours) light.push_back(linear_from_srgb(colour));
    for (int i = 0; i < nearest.size(); ++i) {
        for (int j = 0; j < nearest.size(); ++j) {
            if (i == j) continue;
            const float quarter = distance_squared(nearest.oklab(i), nearest.oklab(j)) * safe_quarter;
            quarter_gap[static_cast<std::size_t>(i)] = std::min(quarter_gap[static_cast<std::size_t>(i)], quarter);
        }
    }
}

int DitherPalette::index_of(const OkLab& colour, int guess) const {
    // Nearer than (a little less than) half the way to any other colour: no
    // other colour is as near (C. Elkan's triangle-inequality bound), so no
    // tie is missed.
    if (guess >= 0 && distance_squared(colour, nearest.oklab(guess)) < quarter_gap[static_cast<std::size_t>(guess)]) {
        return guess;
    }
    return nearest.index_of(colour, guess);
}

int bayer_rank(int order, int x, int y) {
    // Each doubling of the matrix: rank = 4 * rank within the quadrant's
    // smaller matrix + the quadrant's rank in [[0, 2], [3, 1]].
    int rank = 0;
    for (int size = order; size > 1; size /= 2) {
        const int half = size / 2;
        const int qx = (x % size) / half;
        const int qy = (y % size) / half;
        const int quadrant = qy == 0 ? (qx == 0 ? 0 : 2) : (qx == 0 ? 3 : 1);
        rank += quadrant * (order / size) * (order / size);
    }
    return rank;
}

std::vector<std::uint8_t> palette_indices(const RgbaPixels& pixels, const std::vector<Rgb8>& palette, Dither dither,
                                          std::uint8_t transparent_index, int strength) {
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(pixels.count()), transparent_index);
    if (strength < min_dither_strength) strength = min_dither_strength;
    if (strength > max_dither_strength) strength = max_dither_strength;
    const float share = static_cast<float>(strength) / static_cast<float>(max_dither_strength);
    const int order = bayer_order(dither);
    if (strength > min_dither_strength && order > 0) {
        ordered_dither(pixels, DitherPalette(palette), order, share, transparent_index, indices);
        return indices;
    }
    if (strength > min_dither_strength && is_error_diffusion(dither)) {
        diffuse_error(pixels, DitherPalette(palette), dither, share, transparent_index, indices);
        return indices;
    }
    // No dithering: each pixel its nearest colour.
    const NearestColour nearest(palette);
    std::vector<OkLab> colours(static_cast<std::size_t>(pixels.count()));
    oklab_from_rgba(pixels.rgba.data(), colours.size(), colours.data());
    for (int i = 0; i < pixels.count(); ++i) {
        if (!is_transparent(pixels, i)) {
            indices[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(nearest.index_of(colours[static_cast<std::size_t>(i)]));
        }
    }
    return indices;
}

}  // namespace core
