// Ordered dithering by pattern: for each pixel a mix of palette colours is
// made whose light adds up to the pixel's, one colour per cell of the Bayer
// matrix; the mix is ordered dark to light and the pixel takes the colour at
// its cell's threshold rank. A flat area thus shows the mix spread over the
// matrix, and gives off the light of the colour it replaces whatever the
// palette. (T. Knoll, "Pattern dithering", US patent 6,606,166, 2003.)

#include <algorithm>

#include "core/colour/dither_kernels.h"

namespace core {

namespace {

// Relative luminance of linear sRGB (ITU-R BT.709): the order of a mix.
float luminance(const LinearRgb& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

float clamped(float light) { return light < 0.0f ? 0.0f : light > 1.0f ? 1.0f : light; }

// The colours of one pixel's mix and how many cells each takes, dark to light.
struct Mix {
    std::vector<std::pair<int, int>> parts;  // palette index, cells

    int colour_at(int rank) const {
        for (const auto& [index, cells] : parts) {
            if (rank < cells) return index;
            rank -= cells;
        }
        return parts.back().first;
    }
};

// `cells` colours chosen one at a time, each the nearest to the pixel's light
// plus the light the colours so far fall short by. Below full strength the
// light aimed at is moved towards the pixel's nearest colour: at 0 it is
// that colour, and every cell gets it.
// `guesses` holds the colour each cell got in the last mix made: a
// neighbouring pixel's mix is much the same, and a right guess spares the
// search.
void make_mix(const LinearRgb& pixel, const DitherPalette& palette, int cells, float strength, Mix& mix,
              std::vector<int>& guesses) {
    LinearRgb light = pixel;
    int previous = -1;
    if (strength < 1.0f) {
        previous = palette.nearest.index_of(oklab_from_linear(pixel));
        const LinearRgb& base = palette.light[static_cast<std::size_t>(previous)];
        light = {base.r + (pixel.r - base.r) * strength, base.g + (pixel.g - base.g) * strength,
                 base.b + (pixel.b - base.b) * strength};
    }
    mix.parts.clear();
    LinearRgb owed{};
    for (int cell = 0; cell < cells; ++cell) {
        const LinearRgb attempt{clamped(light.r + owed.r), clamped(light.g + owed.g), clamped(light.b + owed.b)};
        int& guess = guesses[static_cast<std::size_t>(cell)];
        const int index = palette.index_of(oklab_from_linear(attempt), guess >= 0 ? guess : previous);
        guess = index;
        previous = index;
        const LinearRgb& got = palette.light[static_cast<std::size_t>(index)];
        owed.r += light.r - got.r;
        owed.g += light.g - got.g;
        owed.b += light.b - got.b;
        const auto part = std::find_if(mix.parts.begin(), mix.parts.end(),
                                       [index](const std::pair<int, int>& p) { return p.first == index; });
        if (part != mix.parts.end()) {
            ++part->second;
        } else {
            mix.parts.emplace_back(index, 1);
        }
    }
    // Dark to light; equally light colours by index, so the order is fixed.
    std::sort(mix.parts.begin(), mix.parts.end(),
              [&palette](const std::pair<int, int>& x, const std::pair<int, int>& y) {
                  const float lx = luminance(palette.light[static_cast<std::size_t>(x.first)]);
                  const float ly = luminance(palette.light[static_cast<std::size_t>(y.first)]);
                  return lx != ly ? lx < ly : x.first < y.first;
              });
}

}  // namespace

void ordered_dither(const RgbaPixels& pixels, const DitherPalette& palette, int order, float strength,
                    std::uint8_t transparent_index, std::vector<std::uint8_t>& indices) {
    const int cells = order * order;
    Mix mix;
    std::vector<int> guesses(static_cast<std::size_t>(cells), -1);
    // Neighbours of one colour are common (flat areas): their mix is made once.
    bool have_mix = false;
    std::uint32_t mix_colour = 0;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const int i = y * pixels.width + x;
            if (is_transparent(pixels, i)) {
                indices[static_cast<std::size_t>(i)] = transparent_index;
                continue;
            }
            const Rgb8 colour = pixels.colour(i);
            if (!have_mix || packed(colour) != mix_colour) {
                make_mix(linear_from_srgb(colour), palette, cells, strength, mix, guesses);
                have_mix = true;
                mix_colour = packed(colour);
            }
            indices[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(mix.colour_at(bayer_rank(order, x, y)));
        }
    }
}

}  // namespace core
