#include "core/colour/colour_adjustments.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "core/colour/oklab.h"
#include "core/reduction/convert_to_32_bits.h"

namespace core {

namespace {

constexpr double percent = 100.0;
// Brightness at +-100 moves every level by half the range.
constexpr double brightness_levels = 128.0;
constexpr double middle_level = 127.5;
// Contrast +100 spreads the levels 101 times: almost a threshold.
constexpr double contrast_limit = 101.0;

std::uint8_t to_level(double v) {
    const double rounded = std::floor(v + 0.5);
    return static_cast<std::uint8_t>(rounded < 0.0 ? 0.0 : rounded > 255.0 ? 255.0 : rounded);
}

// Brightness then contrast, level by level: the same for every channel.
std::array<std::uint8_t, 256> level_table(int brightness, int contrast) {
    const double offset = brightness / percent * brightness_levels;
    const double factor = contrast < 0 ? (percent + contrast) / percent : contrast_limit / (contrast_limit - contrast);
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        table[static_cast<std::size_t>(v)] = to_level((v + offset - middle_level) * factor + middle_level);
    }
    return table;
}

bool in_gamut(const LinearRgb& c) {
    const auto inside = [](float v) { return v >= 0.0f && v <= 1.0f; };
    return inside(c.r) && inside(c.g) && inside(c.b);
}

// Halvings of the chroma scale's range when a more colourful colour leaves
// the sRGB gamut: the scale is then found to about 1/4000 of that range.
constexpr int gamut_search_steps = 12;

Rgb8 saturated(Rgb8 colour, float chroma_scale) {
    const OkLab lab = oklab_from_srgb(colour);
    if (chroma_scale == 0.0f) {
        // Grey: one level for all three channels, whatever the matrices' rounding.
        const std::uint8_t level = srgb_from_linear(lab.l * lab.l * lab.l);
        return {level, level, level};
    }
    const auto scaled = [&](float scale) { return linear_from_oklab({lab.l, lab.a * scale, lab.b * scale}); };
    LinearRgb result = scaled(chroma_scale);
    if (chroma_scale > 1.0f && !in_gamut(result)) {
        // Clipping each channel would turn the hue: the chroma grows only as
        // far as the gamut lets it, with the lightness and hue kept.
        float inside = 1.0f;
        float outside = chroma_scale;
        for (int step = 0; step < gamut_search_steps; ++step) {
            const float middle = (inside + outside) * 0.5f;
            if (in_gamut(scaled(middle))) {
                inside = middle;
            } else {
                outside = middle;
            }
        }
        result = scaled(inside);
    }
    return srgb_from_linear(result);
}

}  // namespace

bool ColourAdjustments::is_valid() const {
    const auto in_range = [](int v) { return v >= min_value && v <= max_value; };
    return in_range(brightness) && in_range(contrast) && in_range(saturation);
}

FreeImageBitmap adjust_colours(FreeImageBitmap bitmap, const ColourAdjustments& adjustments) {
    if (!bitmap || adjustments.is_identity()) return bitmap;
    const unsigned bpp = FreeImage_GetBPP(bitmap.get());
    if (FreeImage_GetImageType(bitmap.get()) != FIT_BITMAP || (bpp != 24 && bpp != 32)) {
        bitmap = convert_to_32_bits(bitmap.get());
        if (!bitmap) return nullptr;
    }
    const int channels = static_cast<int>(FreeImage_GetBPP(bitmap.get()) / 8);
    const std::array<std::uint8_t, 256> levels = level_table(adjustments.brightness, adjustments.contrast);
    const float chroma_scale = static_cast<float>((percent + adjustments.saturation) / percent);
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap.get()));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap.get()));
    for (int y = 0; y < height; ++y) {
        BYTE* p = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width; ++x, p += channels) {
            Rgb8 colour{p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE]};
            if (adjustments.saturation != 0) colour = saturated(colour, chroma_scale);
            p[FI_RGBA_RED] = levels[colour.r];
            p[FI_RGBA_GREEN] = levels[colour.g];
            p[FI_RGBA_BLUE] = levels[colour.b];
        }
    }
    return bitmap;
}

}  // namespace core
