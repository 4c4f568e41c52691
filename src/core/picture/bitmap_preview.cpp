#include "core/picture/bitmap_preview.h"

#include <algorithm>
#include <cstdint>

#include "core/free_image_bitmap.h"
#include "core/reduction/preview_fit.h"
#include "core/reduction/block_reducer.h"
#include "core/reduction/preview_reduction.h"

namespace core {

namespace {

// Row y of a bitmap, 0 the top one (FreeImage keeps them bottom-up).
const std::uint8_t* top_down_row(FIBITMAP* bitmap, int y) {
    return FreeImage_GetScanLine(bitmap, static_cast<int>(FreeImage_GetHeight(bitmap)) - 1 - y);
}

}  // namespace

base::PixelBuffer preview_from_bitmap(FIBITMAP* bitmap) {
    if (bitmap == nullptr) return {};
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    const PreviewFit fit = fit_preview(width, height);
    const int factor = preview_reduction_factor(width, height, fit.rect.width(), fit.rect.height());
    const unsigned int bits = FreeImage_GetBPP(bitmap);
    if (FreeImage_GetImageType(bitmap) == FIT_BITMAP && (bits == 24 || bits == 32)) {
        // FreeImage's byte order (BGR on little-endian machines).
        BlockReducer reducer(width, height, factor, bits == 32 ? base::PixelFormat::bgra32 : base::PixelFormat::bgr24);
        for (int y = 0; y < height; ++y) reducer.add_row(top_down_row(bitmap, y));
        return reducer.take();
    }
    // Any other kind is made 32-bit one band of `factor` rows at a time, so
    // that no full-size copy is made.
    BlockReducer reducer(width, height, factor, base::PixelFormat::bgra32);
    for (int top = 0; top < height; top += factor) {
        const int bottom = std::min(height, top + factor);
        const FreeImageBitmap band(FreeImage_Copy(bitmap, 0, top, width, bottom));
        if (!band) return {};
        const FreeImageBitmap converted(FreeImage_ConvertTo32Bits(band.get()));
        if (!converted) return {};
        for (int y = 0; y < bottom - top; ++y) reducer.add_row(top_down_row(converted.get(), y));
    }
    return reducer.take();
}

}  // namespace core
