#include "core/free_image_bitmap.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "core/files/big_buffer.h"

namespace core {

namespace {

// FreeImage's row alignment.
constexpr unsigned row_alignment_bytes = 4;

struct Pixels {
    void* memory;
    std::size_t bytes;
};

// The bitmaps whose pixels are big buffers, by bitmap.
class BigBufferBitmaps {
public:
    bool add(FIBITMAP* bitmap, const Pixels& pixels) {
        const std::lock_guard<std::mutex> lock(mutex_);
        try {
            pixels_.emplace(bitmap, pixels);
        } catch (...) {
            return false;
        }
        return true;
    }
    bool take(FIBITMAP* bitmap, Pixels& pixels) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = pixels_.find(bitmap);
        if (found == pixels_.end()) return false;
        pixels = found->second;
        pixels_.erase(found);
        return true;
    }

private:
    std::mutex mutex_;
    std::unordered_map<FIBITMAP*, Pixels> pixels_;
};

BigBufferBitmaps& big_buffer_bitmaps() {
    static BigBufferBitmaps* bitmaps = new BigBufferBitmaps;  // never destroyed: bitmaps go until the very end
    return *bitmaps;
}

}  // namespace

void unload_bitmap(FIBITMAP* bitmap) noexcept {
    if (bitmap == nullptr) return;
    Pixels pixels{};
    const bool big = big_buffer_bitmaps().take(bitmap, pixels);
    FreeImage_Unload(bitmap);
    if (big) free_big_buffer(pixels.memory, pixels.bytes);
}

FreeImageBitmap allocate_bitmap_in_big_buffer(int width, int height, int bpp) {
    if (width <= 0 || height <= 0 || bpp <= 0) return nullptr;
    const unsigned pitch =
        (static_cast<unsigned>(width) * bpp / 8 + row_alignment_bytes - 1) / row_alignment_bytes * row_alignment_bytes;
    const Pixels pixels{nullptr, static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height)};
    void* memory = allocate_big_buffer(pixels.bytes);
    if (memory == nullptr) return nullptr;
    // Without a copy: a bitmap whose pixels are the buffer.
    FIBITMAP* bitmap = FreeImage_ConvertFromRawBitsEx(FALSE, static_cast<BYTE*>(memory), FIT_BITMAP, width, height,
                                                      static_cast<int>(pitch), bpp, 0, 0, 0, FALSE);
    if (bitmap == nullptr || !big_buffer_bitmaps().add(bitmap, {memory, pixels.bytes})) {
        if (bitmap != nullptr) FreeImage_Unload(bitmap);
        free_big_buffer(memory, pixels.bytes);
        return nullptr;
    }
    // The rows' padding as FreeImage leaves it: zero.
    const unsigned line = FreeImage_GetLine(bitmap);
    if (line < pitch) {
        for (int y = 0; y < height; ++y) std::memset(FreeImage_GetScanLine(bitmap, y) + line, 0, pitch - line);
    }
    return FreeImageBitmap(bitmap);
}

}  // namespace core
