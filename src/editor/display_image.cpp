// Display images of output bitmaps: the bitmap's rows in storage order.

#include "editor/display_image.h"

#include <cstring>

#include "core/reduction/convert_to_32_bits.h"
#include "core/free_image_bitmap.h"

namespace editor {

namespace {

constexpr unsigned true_colour_bpp = 24;
constexpr unsigned true_colour_alpha_bpp = 32;

bool has_display_layout(FIBITMAP* bitmap) {
    const unsigned bpp = FreeImage_GetBPP(bitmap);
    return FreeImage_GetImageType(bitmap) == FIT_BITMAP && (bpp == true_colour_bpp || bpp == true_colour_alpha_bpp);
}

// Row r of `pixels` receives the first width x bytes-per-pixel bytes of the
// bitmap's stored row r (the bottom row first).
void copy_rows(FIBITMAP* bitmap, base::PixelBuffer& pixels) {
    const BYTE* stored_row = FreeImage_GetBits(bitmap);
    const unsigned pitch = FreeImage_GetPitch(bitmap);
    const std::size_t row_bytes = static_cast<std::size_t>(pixels.width()) * base::bytes_per_pixel(pixels.format());
    for (int r = 0; r < pixels.height(); ++r, stored_row += pitch) {
        std::memcpy(pixels.row(r), stored_row, row_bytes);
    }
}

// Fills `pixels` (of the bitmap's size and display format) from the bitmap.
void fill_display_pixels(FIBITMAP* bitmap, base::PixelBuffer& pixels) {
    if (has_display_layout(bitmap)) {
        copy_rows(bitmap, pixels);
        return;
    }
    const core::FreeImageBitmap converted = core::convert_to_32_bits(bitmap);
    if (converted && FreeImage_GetWidth(converted.get()) == FreeImage_GetWidth(bitmap) &&
        FreeImage_GetHeight(converted.get()) == FreeImage_GetHeight(bitmap)) {
        copy_rows(converted.get(), pixels);
        return;
    }
    // Nothing to show for a bitmap FreeImage cannot convert: transparent.
    for (int r = 0; r < pixels.height(); ++r) {
        std::memset(pixels.row(r), 0, static_cast<std::size_t>(pixels.width()) * 4);
    }
}

}  // namespace

base::PixelFormat display_format(FIBITMAP* bitmap) {
    if (FreeImage_GetImageType(bitmap) == FIT_BITMAP && FreeImage_GetBPP(bitmap) == true_colour_bpp) {
        return base::PixelFormat::bgr24;
    }
    return base::PixelFormat::bgra32;
}

void update_display_image(gfx::Image& image, FIBITMAP* bitmap, const gfx::Canvas& canvas) {
    if (bitmap == nullptr) {
        image = gfx::Image();
        return;
    }
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    if (image.is_empty() || image.width() != width || image.height() != height ||
        image.pixels().format() != display_format(bitmap)) {
        image = display_image_from_bitmap(bitmap, canvas);
        return;
    }
    fill_display_pixels(bitmap, image.pixels_for_update());
}

gfx::Image display_image_from_bitmap(FIBITMAP* bitmap, const gfx::Canvas& canvas) {
    if (bitmap == nullptr) return gfx::Image();
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    base::PixelBuffer pixels(width, height, display_format(bitmap));
    fill_display_pixels(bitmap, pixels);
    return gfx::Image(canvas, pixels, base::Rect{0, 0, width, height});
}

}  // namespace editor
