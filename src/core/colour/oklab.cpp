// sRGB <-> linear light through tables, and linear light -> OKLab with the
// published matrices. The tables are made once in double precision and
// rounded to float, so every run gives the same numbers.

#include "core/colour/oklab.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace core {

namespace {

constexpr int levels = 256;
constexpr double max_level = 255.0;

// The sRGB transfer curve, undone: encoded 0..1 -> light 0..1.
double decode(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

struct Tables {
    std::array<float, levels> light{};
    // thresholds[v]: the light where the nearest encoded level turns from v to v + 1.
    std::array<float, levels - 1> thresholds{};

    Tables() {
        for (int v = 0; v < levels; ++v) light[static_cast<std::size_t>(v)] = static_cast<float>(decode(v / max_level));
        for (int v = 0; v + 1 < levels; ++v) {
            thresholds[static_cast<std::size_t>(v)] = static_cast<float>(decode((v + 0.5) / max_level));
        }
    }
};

const Tables& tables() {
    static const Tables made;
    return made;
}

// The cube root by Halley's method in double precision from a first guess
// made of the number's bits: plain arithmetic only, so it gives the same
// float on every machine (the system's cbrt may differ between libraries),
// and faster.
float cube_root(float value) {
    if (value == 0.0f) return 0.0f;
    const double x = value < 0.0f ? -static_cast<double>(value) : static_cast<double>(value);
    // Exponent divided by three: within a few percent.
    std::int64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    constexpr std::int64_t exponent_bias = 0x3FF0000000000000LL;
    bits = (bits - exponent_bias) / 3 + exponent_bias;
    double y = 0.0;
    std::memcpy(&y, &bits, sizeof y);
    // Each step cubes the relative error: 2 steps take a few percent to
    // about 1e-12, far below a float's precision.
    constexpr int halley_steps = 2;
    for (int i = 0; i < halley_steps; ++i) {
        const double cube = y * y * y;
        y = y * (cube + 2.0 * x) / (2.0 * cube + x);
    }
    const float root = static_cast<float>(y);
    return value < 0.0f ? -root : root;
}

}  // namespace

float linear_from_srgb(std::uint8_t level) { return tables().light[level]; }

std::uint8_t srgb_from_linear(float light) {
    const auto& thresholds = tables().thresholds;
    // The number of thresholds at or below `light` is its level.
    const auto above = std::upper_bound(thresholds.begin(), thresholds.end(), light);
    return static_cast<std::uint8_t>(above - thresholds.begin());
}

LinearRgb linear_from_srgb(Rgb8 colour) {
    return {linear_from_srgb(colour.r), linear_from_srgb(colour.g), linear_from_srgb(colour.b)};
}

Rgb8 srgb_from_linear(LinearRgb colour) {
    return {srgb_from_linear(colour.r), srgb_from_linear(colour.g), srgb_from_linear(colour.b)};
}

OkLab oklab_from_linear(LinearRgb c) {
    const float l = 0.4122214708f * c.r + 0.5363325363f * c.g + 0.0514459929f * c.b;
    const float m = 0.2119034982f * c.r + 0.6806995451f * c.g + 0.1073969566f * c.b;
    const float s = 0.0883024619f * c.r + 0.2817188376f * c.g + 0.6299787005f * c.b;
    const float l_ = cube_root(l);
    const float m_ = cube_root(m);
    const float s_ = cube_root(s);
    return {0.2104542553f * l_ + 0.7936177850f * m_ - 0.0040720468f * s_,
            1.9779984951f * l_ - 2.4285922050f * m_ + 0.4505937099f * s_,
            0.0259040371f * l_ + 0.7827717662f * m_ - 0.8086757660f * s_};
}

OkLab oklab_from_srgb(Rgb8 colour) { return oklab_from_linear(linear_from_srgb(colour)); }

LinearRgb linear_from_oklab(OkLab c) {
    const float l_ = c.l + 0.3963377774f * c.a + 0.2158037573f * c.b;
    const float m_ = c.l - 0.1055613458f * c.a - 0.0638541728f * c.b;
    const float s_ = c.l - 0.0894841775f * c.a - 1.2914855480f * c.b;
    const float l = l_ * l_ * l_;
    const float m = m_ * m_ * m_;
    const float s = s_ * s_ * s_;
    return {4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s,
            -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s,
            -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s};
}

void oklab_from_rgba(const std::uint8_t* rgba, std::size_t count, OkLab* out) {
    const auto& light = tables().light;
    for (std::size_t i = 0; i < count; ++i, rgba += 4) {
        out[i] = oklab_from_linear({light[rgba[0]], light[rgba[1]], light[rgba[2]]});
    }
}

}  // namespace core
