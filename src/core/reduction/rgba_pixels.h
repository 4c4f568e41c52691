#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <vector>

#include "core/colour/colour.h"

namespace core {

// A small picture as plain R,G,B,A bytes, top row first: what the palette
// step reads output 0 as.
struct RgbaPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Rgb8 colour(int index) const {
        const std::size_t at = static_cast<std::size_t>(index) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2]};
    }
    std::uint8_t alpha(int index) const { return rgba[static_cast<std::size_t>(index) * 4 + 3]; }
    int count() const { return width * height; }
};

// Alpha below this makes a result pixel transparent; at or above, opaque.
inline constexpr std::uint8_t opaque_alpha_threshold = 128;

inline bool is_transparent(const RgbaPixels& pixels, int index) { return pixels.alpha(index) < opaque_alpha_threshold; }

// The pixels of a bitmap of any type and depth (see convert_to_32_bits);
// empty when FreeImage cannot convert it.
RgbaPixels rgba_pixels_of(FIBITMAP* bitmap);

}  // namespace core
