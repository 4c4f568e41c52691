#include "core/picture/bitmap_preview.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/free_image_bitmap.h"
#include "core/reduction/preview_fit.h"
#include "core/reduction/preview_reduction.h"

namespace core {

namespace {

// The bitmap's rows as a pixel buffer, top row first, without copying:
// FreeImage keeps them bottom-up, so the first row is the last in memory and
// the pitch is negative. Valid while the bitmap lives.
base::PixelBuffer rows_of(FIBITMAP* bitmap, base::PixelFormat format) {
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    const int pitch = static_cast<int>(FreeImage_GetPitch(bitmap));
    return base::PixelBuffer::wrap(static_cast<int>(FreeImage_GetWidth(bitmap)), height, format, -pitch,
                                   FreeImage_GetScanLine(bitmap, height - 1), nullptr);
}

// A buffer of its own holding `pixels`' rows.
base::PixelBuffer copy_of(const base::PixelBuffer& pixels) {
    base::PixelBuffer copy(pixels.width(), pixels.height(), pixels.format());
    const std::size_t row_bytes =
        static_cast<std::size_t>(pixels.width()) * static_cast<std::size_t>(base::bytes_per_pixel(pixels.format()));
    for (int y = 0; y < pixels.height(); ++y) std::memcpy(copy.row(y), pixels.row(y), row_bytes);
    return copy;
}

// FreeImage's byte order for 24 and 32 bits (BGR on little-endian machines).
base::PixelFormat format_of(unsigned int bits) {
    return bits == 32 ? base::PixelFormat::bgra32 : base::PixelFormat::bgr24;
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
        return copy_of(reduce_by_blocks(rows_of(bitmap, format_of(bits)), factor));
    }
    // Any other kind is made 32-bit one row of blocks at a time, so that only
    // `factor` rows are ever converted at once.
    base::PixelBuffer preview((width + factor - 1) / factor, (height + factor - 1) / factor, base::PixelFormat::bgra32);
    for (int top = 0, row = 0; top < height; top += factor, ++row) {
        const int bottom = std::min(height, top + factor);
        const FreeImageBitmap strip(FreeImage_Copy(bitmap, 0, top, width, bottom));
        if (!strip) return {};
        const FreeImageBitmap converted(FreeImage_ConvertTo32Bits(strip.get()));
        if (!converted) return {};
        const base::PixelBuffer reduced = reduce_by_blocks(rows_of(converted.get(), base::PixelFormat::bgra32), factor);
        std::memcpy(preview.row(row), reduced.row(0), static_cast<std::size_t>(preview.width()) * 4);
    }
    return preview;
}

}  // namespace core
