#pragma once

namespace gfx {

// Red, green, blue and alpha, each 0 to 1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

namespace colors {
inline constexpr Color dark_gray{169.0f / 255.0f, 169.0f / 255.0f, 169.0f / 255.0f, 1.0f};
inline constexpr Color dark_blue{0.0f, 0.0f, 139.0f / 255.0f, 1.0f};
inline constexpr Color light_blue{173.0f / 255.0f, 216.0f / 255.0f, 230.0f / 255.0f, 1.0f};
inline constexpr Color black{0.0f, 0.0f, 0.0f, 1.0f};
}  // namespace colors

}  // namespace gfx
