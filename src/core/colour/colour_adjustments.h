#pragma once

#include <FreeImage.h>

#include "core/free_image_bitmap.h"

namespace core {

// Brightness, contrast and saturation of the result, each -100 .. +100; 0
// leaves the colours as they are.
struct ColourAdjustments {
    static constexpr int min_value = -100;
    static constexpr int max_value = 100;

    int brightness = 0;
    int contrast = 0;
    int saturation = 0;

    bool is_identity() const { return brightness == 0 && contrast == 0 && saturation == 0; }
    bool is_valid() const;
};

inline bool operator==(const ColourAdjustments& x, const ColourAdjustments& y) {
    return x.brightness == y.brightness && x.contrast == y.contrast && x.saturation == y.saturation;
}
inline bool operator!=(const ColourAdjustments& x, const ColourAdjustments& y) { return !(x == y); }

// `bitmap` with the adjustments applied to every pixel (alpha kept), in
// this order: saturation (OKLab chroma scaled by 1 + saturation / 100, the
// lightness and hue kept, and only as far as the sRGB gamut allows; -100 is
// grey), brightness (+-128 levels at +-100),
// contrast (levels spread from the middle, by (100 + c) / 100 below 0 and
// 101 / (101 - c) above). 24- and 32-bit bitmaps are changed in place and
// handed back; others are made 32-bit first. With no adjustment the bitmap
// comes back untouched; null when a conversion fails.
FreeImageBitmap adjust_colours(FreeImageBitmap bitmap, const ColourAdjustments& adjustments);

}  // namespace core
