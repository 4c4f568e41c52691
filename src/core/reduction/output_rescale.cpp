#include "core/reduction/output_rescale.h"

#include "core/reduction/box_reduce.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace core {

namespace {

// Each pixel of `source` written `factor` times into `target`.
template <int bytes>
void repeat_pixels_in_row(const std::uint8_t* source, int width, int factor, std::uint8_t* target) {
    for (int x = 0; x < width; ++x, source += bytes) {
        for (int i = 0; i < factor; ++i, target += bytes) std::memcpy(target, source, bytes);
    }
}

void repeat_pixels_in_row(const std::uint8_t* source, int width, int bytes, int factor, std::uint8_t* target) {
    switch (bytes) {
    case 1: repeat_pixels_in_row<1>(source, width, factor, target); break;
    case 2: repeat_pixels_in_row<2>(source, width, factor, target); break;
    case 3: repeat_pixels_in_row<3>(source, width, factor, target); break;
    case 4: repeat_pixels_in_row<4>(source, width, factor, target); break;
    case 6: repeat_pixels_in_row<6>(source, width, factor, target); break;
    case 8: repeat_pixels_in_row<8>(source, width, factor, target); break;
    case 12: repeat_pixels_in_row<12>(source, width, factor, target); break;
    case 16: repeat_pixels_in_row<16>(source, width, factor, target); break;
    default:
        for (int x = 0; x < width; ++x, source += bytes) {
            for (int i = 0; i < factor; ++i, target += bytes) std::memcpy(target, source, bytes);
        }
    }
}

std::atomic<BoxFilter> box_filter{BoxFilter::ours};

bool is_plain_greyscale(FIBITMAP* bitmap) {
    // FreeImage_Rescale carries 8-bit values over unchanged only under an
    // ordered grey palette (black or white first) without transparency; it
    // maps other palettes to grey levels or to true colour.
    const FREE_IMAGE_COLOR_TYPE type = FreeImage_GetColorType(bitmap);
    return (type == FIC_MINISBLACK || type == FIC_MINISWHITE) && !FreeImage_IsTransparent(bitmap) &&
           FreeImage_GetTransparencyCount(bitmap) == 0;
}

}  // namespace

bool can_scale_part_directly(FIBITMAP* bitmap) {
    if (FreeImage_GetImageType(bitmap) != FIT_BITMAP) return false;
    const unsigned bpp = FreeImage_GetBPP(bitmap);
    return bpp == 8 || bpp == 24 || bpp == 32;
}

bool can_repeat_pixels(FIBITMAP* bitmap) {
    switch (FreeImage_GetImageType(bitmap)) {
    case FIT_BITMAP:
        switch (FreeImage_GetBPP(bitmap)) {
        case 24:
        case 32: return true;
        case 8: return is_plain_greyscale(bitmap);
        default: return false;
        }
    case FIT_UINT16:
    case FIT_RGB16:
    case FIT_RGBA16:
    case FIT_FLOAT:
    case FIT_RGBF:
    case FIT_RGBAF: return true;
    default: return false;
    }
}

void set_box_filter(BoxFilter filter) { box_filter.store(filter, std::memory_order_relaxed); }

FreeImageBitmap scale_selection(FIBITMAP* source, const base::Rect& selection, int width, int height) {
    if (box_filter.load(std::memory_order_relaxed) == BoxFilter::ours &&
        can_box_reduce(source, selection, width, height)) {
        return box_reduce(source, selection, width, height);
    }
    if (can_scale_part_directly(source)) {
        return FreeImageBitmap(FreeImage_RescaleRect(source, width, height, selection.left, selection.top,
                                                     selection.right, selection.bottom, FILTER_BOX, 0));
    }
    const FreeImageBitmap crop(
        FreeImage_Copy(source, selection.left, selection.top, selection.right, selection.bottom));
    if (!crop) return nullptr;
    return FreeImageBitmap(FreeImage_Rescale(crop.get(), width, height, FILTER_BOX));
}

namespace {

// Each pixel repeated in a factor x factor block, with the input's metadata
// and resolution; the palette is the one FreeImage_AllocateT makes.
FreeImageBitmap repeat_pixels(FIBITMAP* bitmap, int factor) {
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    const unsigned bpp = FreeImage_GetBPP(bitmap);
    FreeImageBitmap enlarged(
        FreeImage_AllocateT(FreeImage_GetImageType(bitmap), width * factor, height * factor, static_cast<int>(bpp)));
    if (!enlarged) return nullptr;

    const int bytes = static_cast<int>(bpp / 8);
    const std::size_t row_bytes = static_cast<std::size_t>(width) * factor * bytes;
    for (int y = 0; y < height; ++y) {
        const BYTE* source_row = FreeImage_GetScanLine(bitmap, y);
        BYTE* first = FreeImage_GetScanLine(enlarged.get(), y * factor);
        repeat_pixels_in_row(source_row, width, bytes, factor, first);
        for (int i = 1; i < factor; ++i) {
            std::memcpy(FreeImage_GetScanLine(enlarged.get(), y * factor + i), first, row_bytes);
        }
    }
    FreeImage_CloneMetadata(enlarged.get(), bitmap);
    return enlarged;
}

}  // namespace

FreeImageBitmap enlarge(FIBITMAP* bitmap, int factor) {
    if (!can_repeat_pixels(bitmap)) {
        const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
        const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
        return FreeImageBitmap(FreeImage_Rescale(bitmap, width * factor, height * factor, FILTER_BOX));
    }

    // The box filter takes exactly one source pixel, weighted 1, for every
    // enlarged pixel, so repeating the pixels gives the same bytes.
    FreeImageBitmap enlarged = repeat_pixels(bitmap, factor);
    if (!enlarged) return nullptr;

    // What FreeImage_Rescale gives besides the pixels: an ascending grey
    // palette (the one FreeImage_AllocateT makes) or a descending one for
    // white-is-zero pictures, and the metadata and resolution of its input.
    if (FreeImage_GetBPP(bitmap) == 8 && FreeImage_GetColorType(bitmap) == FIC_MINISWHITE) {
        RGBQUAD* palette = FreeImage_GetPalette(enlarged.get());
        for (int i = 0; i < 256; ++i) {
            const BYTE level = static_cast<BYTE>(255 - i);
            palette[i] = RGBQUAD{level, level, level, 0};
        }
    }
    return enlarged;
}

FreeImageBitmap enlarge_indexed(FIBITMAP* bitmap, int factor) {
    FreeImageBitmap enlarged = repeat_pixels(bitmap, factor);
    if (!enlarged) return nullptr;
    std::memcpy(FreeImage_GetPalette(enlarged.get()), FreeImage_GetPalette(bitmap),
                FreeImage_GetColorsUsed(bitmap) * sizeof(RGBQUAD));
    FreeImage_SetTransparencyTable(enlarged.get(), FreeImage_GetTransparencyTable(bitmap),
                                   static_cast<int>(FreeImage_GetTransparencyCount(bitmap)));
    return enlarged;
}

FreeImageBitmap enlarge_output(FIBITMAP* output0, int factor, bool indexed) {
    return indexed ? enlarge_indexed(output0, factor) : enlarge(output0, factor);
}

}  // namespace core
