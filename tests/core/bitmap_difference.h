/*
 * Compares two bitmaps property by property and puts the first mismatch into words, so a test can
 * expect an empty string and print whatever else comes back. The order of the checks matters:
 * type, depth and size must agree before the rows are read, and table sizes before the tables, or
 * a read could run past the smaller bitmap. The PNG comparison comes last because it encodes both
 * bitmaps in memory.
 */
#pragma once

// What differs between two FreeImage bitmaps that should be byte for byte the
// same: type, depth, size, palette, transparency, resolution, metadata, pixels
// and (when asked) the PNG FreeImage saves of them.

#include <FreeImage.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace test_support {

// Gives an empty vector when FreeImage cannot save the bitmap as PNG, so two bitmaps that both
// fail to save compare as equal here.
inline std::vector<BYTE> png_bytes(FIBITMAP* bitmap) {
    struct MemoryCloser {
        void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
    };
    const std::unique_ptr<FIMEMORY, MemoryCloser> memory(FreeImage_OpenMemory());
    if (!FreeImage_SaveToMemory(FIF_PNG, bitmap, memory.get(), 0)) return {};
    BYTE* data = nullptr;
    DWORD size = 0;
    // The pointer leads into the stream's own buffer, so the bytes are copied out before the
    // stream closes at the end of the function.
    FreeImage_AcquireMemory(memory.get(), &data, &size);
    return std::vector<BYTE>(data, data + size);
}

// Empty when equal, else what differs first.
inline std::string bitmap_difference(FIBITMAP* expected, FIBITMAP* actual, bool compare_png) {
    if (expected == nullptr || actual == nullptr) {
        // Two nulls count as equal. Otherwise the message names the null one: when expected is
        // there, it is the fast one that is missing.
        return expected == actual ? "" : std::string("null ") + (expected ? "fast" : "literal") + " bitmap";
    }
    // Depth alone does not tell the pixel formats apart: a 32-bit pixel may be four bytes or one
    // float.
    if (FreeImage_GetImageType(expected) != FreeImage_GetImageType(actual)) return "image type";
    const unsigned bpp = FreeImage_GetBPP(expected);
    if (bpp != FreeImage_GetBPP(actual)) {
        return "bpp " + std::to_string(bpp) + " vs " + std::to_string(FreeImage_GetBPP(actual));
    }
    const unsigned width = FreeImage_GetWidth(expected);
    const unsigned height = FreeImage_GetHeight(expected);
    if (width != FreeImage_GetWidth(actual) || height != FreeImage_GetHeight(actual)) return "size";

    const unsigned colours = FreeImage_GetColorsUsed(expected);
    if (colours != FreeImage_GetColorsUsed(actual)) return "palette size";
    if (colours != 0 &&
        std::memcmp(FreeImage_GetPalette(expected), FreeImage_GetPalette(actual), colours * sizeof(RGBQUAD)) != 0) {
        return "palette";
    }
    const unsigned transparent = FreeImage_GetTransparencyCount(expected);
    if (transparent != FreeImage_GetTransparencyCount(actual) ||
        FreeImage_IsTransparent(expected) != FreeImage_IsTransparent(actual)) {
        return "transparency";
    }
    if (transparent != 0 && std::memcmp(FreeImage_GetTransparencyTable(expected),
                                        FreeImage_GetTransparencyTable(actual), transparent) != 0) {
        return "transparency table";
    }
    if (FreeImage_GetDotsPerMeterX(expected) != FreeImage_GetDotsPerMeterX(actual) ||
        FreeImage_GetDotsPerMeterY(expected) != FreeImage_GetDotsPerMeterY(actual)) {
        return "resolution";
    }
    if (FreeImage_GetMetadataCount(FIMD_COMMENTS, expected) != FreeImage_GetMetadataCount(FIMD_COMMENTS, actual)) {
        return "metadata";
    }

    // The pixels: width x bpp bits of every row, the padding aside.
    const unsigned whole_bytes = width * bpp / 8;
    // For example, 53 pixels of 1 bit fill 6 whole bytes and leave 5 bits in a seventh.
    const unsigned spare_bits = width * bpp % 8;
    // FreeImage stores the bottom row first, so stored row 0 in a message is the lowest row of the
    // picture.
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* e = FreeImage_GetScanLine(expected, y);
        const BYTE* a = FreeImage_GetScanLine(actual, y);
        for (unsigned i = 0; i < whole_bytes; ++i) {
            if (e[i] != a[i]) {
                return "stored row " + std::to_string(y) + " byte " + std::to_string(i) + ": " + std::to_string(e[i]) +
                       " vs " + std::to_string(a[i]);
            }
        }
        // Keeps the leftmost pixels, which sit in the high bits: 5 spare bits give 0xF8. With
        // none, the byte after the row's pixels is not read at all.
        const BYTE mask = static_cast<BYTE>(0xFF00 >> spare_bits);
        if (spare_bits != 0 && (e[whole_bytes] & mask) != (a[whole_bytes] & mask)) {
            return "stored row " + std::to_string(y) + " last bits";
        }
    }
    if (compare_png && png_bytes(expected) != png_bytes(actual)) return "saved PNG";
    return "";
}

}  // namespace test_support
