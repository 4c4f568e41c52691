#pragma once

#include <FreeImage.h>

#include <memory>

namespace core {

// Unloads a bitmap; pixels of allocate_bitmap_in_big_buffer's go back to the
// big buffers (core/files/big_buffer.h).
void unload_bitmap(FIBITMAP* bitmap) noexcept;

struct FreeImageUnloader {
    void operator()(FIBITMAP* bitmap) const { unload_bitmap(bitmap); }
};

// Sole owner of one FreeImage bitmap; unloads it on every path.
using FreeImageBitmap = std::unique_ptr<FIBITMAP, FreeImageUnloader>;

// FreeImage_Allocate(width, height, bpp) with the pixels in a big buffer, so
// that a picture's bitmap can take the memory an earlier one left: the same
// bitmap to every FreeImage function, but its pixels are not zeroed (the
// caller writes every row; the rows' padding is zero) and its palette is all
// black. Null when there is
// no memory.
FreeImageBitmap allocate_bitmap_in_big_buffer(int width, int height, int bpp);

}  // namespace core
