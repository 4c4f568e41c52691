#pragma once

#include <cstddef>
#include <cstdint>

#include "core/colour/colour.h"

namespace core {

// Light in each channel, 0 to 1: sRGB with the transfer curve undone.
struct LinearRgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// A colour in OKLab: L lightness (0 black to 1 white), a and b the
// green-red and blue-yellow axes. Equal distances here look about equally
// different, which is why colours are matched in it.
struct OkLab {
    float l = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
};

// The light of an 8-bit sRGB level (a table: the same float every time).
float linear_from_srgb(std::uint8_t level);
// The 8-bit sRGB level whose encoded value is nearest to `light` (clamped to
// 0..1); linear_from_srgb(v) gives v back exactly.
std::uint8_t srgb_from_linear(float light);

LinearRgb linear_from_srgb(Rgb8 colour);
Rgb8 srgb_from_linear(LinearRgb colour);

// OKLab of a linear colour, in single precision in a fixed order.
OkLab oklab_from_linear(LinearRgb colour);
OkLab oklab_from_srgb(Rgb8 colour);
// The linear colour of an OKLab one (not clamped: colours outside sRGB's
// range come out below 0 or above 1).
LinearRgb linear_from_oklab(OkLab colour);
// oklab_from_srgb of `count` R,G,B,A pixels (alpha ignored) into `out`: the
// same numbers, in one tight loop.
void oklab_from_rgba(const std::uint8_t* rgba, std::size_t count, OkLab* out);

inline float distance_squared(OkLab x, OkLab y) {
    const float dl = x.l - y.l;
    const float da = x.a - y.a;
    const float db = x.b - y.b;
    return dl * dl + da * da + db * db;
}

}  // namespace core
