#include "core/reduction/convert_to_32_bits.h"

namespace core {

namespace {

// A standard bitmap (8, 24 or 32 bits) that shows a non-standard one.
FreeImageBitmap standard_bitmap(FIBITMAP* bitmap) {
    switch (FreeImage_GetImageType(bitmap)) {
    case FIT_UINT16:
        // The high byte of each level, so that the picture keeps its
        // brightness (a stretch to the full range would not).
        return FreeImageBitmap(FreeImage_ConvertTo8Bits(bitmap));
    case FIT_RGBF:
    case FIT_RGBAF: return FreeImageBitmap(FreeImage_ToneMapping(bitmap, FITMO_DRAGO03, 0.0, 0.0));
    default: return FreeImageBitmap(FreeImage_ConvertToStandardType(bitmap, TRUE));
    }
}

}  // namespace

FreeImageBitmap convert_to_32_bits(FIBITMAP* bitmap) {
    switch (FreeImage_GetImageType(bitmap)) {
    case FIT_BITMAP:
    case FIT_RGB16:
    case FIT_RGBA16: return FreeImageBitmap(FreeImage_ConvertTo32Bits(bitmap));
    default: break;
    }
    const FreeImageBitmap standard = standard_bitmap(bitmap);
    if (!standard) return nullptr;
    return FreeImageBitmap(FreeImage_ConvertTo32Bits(standard.get()));
}

}  // namespace core
