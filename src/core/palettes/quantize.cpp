#include "core/palettes/quantize.h"

#include <cstdint>

#include "core/palettes/palette.h"

namespace core {

namespace {

constexpr int indexed_bpp = 8;
constexpr BYTE opaque = 255;
constexpr BYTE see_through = 0;

bool has_transparent_pixel(const RgbaPixels& pixels) {
    for (int i = 0; i < pixels.count(); ++i) {
        if (is_transparent(pixels, i)) return true;
    }
    return false;
}

}  // namespace

FreeImageBitmap quantize(const RgbaPixels& pixels, const std::vector<Rgb8>& palette, Dither dither, int strength) {
    if (palette.empty() || pixels.count() == 0) return nullptr;
    const bool transparent = has_transparent_pixel(pixels);
    std::vector<Rgb8> opaque_colours = palette;
    if (opaque_colours.size() > max_palette_colours) opaque_colours.resize(max_palette_colours);
    // A full palette gives up its last entry to transparency.
    if (transparent && opaque_colours.size() == max_palette_colours) opaque_colours.pop_back();
    const auto transparent_index = static_cast<std::uint8_t>(opaque_colours.size());

    FreeImageBitmap indexed(FreeImage_Allocate(pixels.width, pixels.height, indexed_bpp));
    if (!indexed) return nullptr;
    RGBQUAD* entries = FreeImage_GetPalette(indexed.get());
    for (std::size_t i = 0; i < max_palette_colours; ++i) entries[i] = RGBQUAD{0, 0, 0, 0};
    for (std::size_t i = 0; i < palette.size() && i < max_palette_colours; ++i) {
        entries[i] = RGBQUAD{palette[i].b, palette[i].g, palette[i].r, 0};
    }
    if (transparent) {
        entries[transparent_index] = RGBQUAD{0, 0, 0, 0};
        BYTE table[max_palette_colours];
        const int count = transparent_index + 1;
        for (int i = 0; i < count; ++i) table[i] = opaque;
        table[transparent_index] = see_through;
        FreeImage_SetTransparencyTable(indexed.get(), table, count);
    }

    const std::vector<std::uint8_t> indices =
        palette_indices(pixels, opaque_colours, dither, transparent_index, strength);
    for (int y = 0; y < pixels.height; ++y) {
        // FreeImage keeps the bottom row first.
        BYTE* row = FreeImage_GetScanLine(indexed.get(), pixels.height - 1 - y);
        for (int x = 0; x < pixels.width; ++x) row[x] = indices[static_cast<std::size_t>(y * pixels.width + x)];
    }
    return indexed;
}

int used_palette_entries(FIBITMAP* indexed, int colour_count) {
    const int transparent = static_cast<int>(FreeImage_GetTransparencyCount(indexed));
    return transparent > colour_count ? transparent : colour_count;
}

}  // namespace core
