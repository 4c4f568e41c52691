#include "core/reduction/selection_pixels.h"

#include "core/reduction/convert_to_32_bits.h"

namespace core {

SelectionPixels::SelectionPixels(FIBITMAP* source, const base::Rect& selection)
    : width_(selection.right - selection.left), height_(selection.bottom - selection.top) {
    const unsigned bpp = FreeImage_GetBPP(source);
    if (FreeImage_GetImageType(source) == FIT_BITMAP && (bpp == 24 || bpp == 32)) {
        channels_ = static_cast<int>(bpp / 8);
        pitch_ = static_cast<std::ptrdiff_t>(FreeImage_GetPitch(source));
        const int top_scanline = static_cast<int>(FreeImage_GetHeight(source)) - 1 - selection.top;
        top_row_ = FreeImage_GetScanLine(source, top_scanline) + selection.left * channels_;
        return;
    }
    // Grey levels, palettes and the wider types: only the selection is
    // copied, then made 32-bit as the palette step reads any output.
    const FreeImageBitmap part(
        FreeImage_Copy(source, selection.left, selection.top, selection.right, selection.bottom));
    if (!part) return;
    copy_ = convert_to_32_bits(part.get());
    if (!copy_) return;
    channels_ = 4;
    pitch_ = static_cast<std::ptrdiff_t>(FreeImage_GetPitch(copy_.get()));
    top_row_ = FreeImage_GetScanLine(copy_.get(), height_ - 1);
}

FreeImageBitmap allocate_result(int width, int height, int channels) {
    return FreeImageBitmap(FreeImage_AllocateT(FIT_BITMAP, width, height, channels * 8, 0, 0, 0));
}

}  // namespace core
