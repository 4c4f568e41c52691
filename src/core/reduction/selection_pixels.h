#pragma once

#include <FreeImage.h>

#include <cstdint>

#include "core/free_image_bitmap.h"
#include "base/geometry.h"

namespace core {

// A selection's pixels as 3 bytes (B,G,R in memory, FreeImage's order) or 4
// (B,G,R,A) a pixel, read in place from 24- and 32-bit pictures and from a
// 32-bit copy of the selection for every other kind.
class SelectionPixels {
public:
    // Empty (channels() == 0) when the copy cannot be made.
    SelectionPixels(FIBITMAP* source, const base::Rect& selection);
    SelectionPixels(const SelectionPixels&) = delete;
    SelectionPixels& operator=(const SelectionPixels&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // 3 or 4; 0 when the pixels could not be read.
    int channels() const { return channels_; }
    // Row y of the selection, 0 the top one, from its left edge.
    const std::uint8_t* row(int y) const { return top_row_ - static_cast<std::ptrdiff_t>(y) * pitch_; }

private:
    FreeImageBitmap copy_;
    int width_ = 0;
    int height_ = 0;
    int channels_ = 0;
    const std::uint8_t* top_row_ = nullptr;
    std::ptrdiff_t pitch_ = 0;
};

// A width x height bitmap of `channels` bytes a pixel (3 or 4) for a
// method's result; null when it cannot be allocated.
FreeImageBitmap allocate_result(int width, int height, int channels);

// A method's value as a result byte: rounded half up, within 0..255 (NaN
// gives 0).
inline std::uint8_t result_byte(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return static_cast<std::uint8_t>(static_cast<int>(v + 0.5));
}

// Row y of a bitmap, 0 the top one.
inline std::uint8_t* result_row(FIBITMAP* bitmap, int y) {
    return FreeImage_GetScanLine(bitmap, static_cast<int>(FreeImage_GetHeight(bitmap)) - 1 - y);
}

}  // namespace core
