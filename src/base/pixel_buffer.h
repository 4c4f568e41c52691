#pragma once

#include <cstdint>
#include <memory>

namespace base {

// Byte order of one pixel in memory.
enum class PixelFormat {
    bgr24,   // blue, green, red
    bgra32,  // blue, green, red, alpha
    rgb24,   // red, green, blue
    rgba32,  // red, green, blue, alpha
};

int bytes_per_pixel(PixelFormat format);
bool has_alpha(PixelFormat format);

// CPU pixels, top row first. A handle: copies share the same pixels.
// Pure memory, no GPU: usable without a display.
class PixelBuffer {
public:
    // An empty buffer (no pixels); what failed decodes return.
    PixelBuffer() = default;
    // A new buffer of packed rows (pitch = width * bytes per pixel), zero-filled.
    PixelBuffer(int width, int height, PixelFormat format);
    // Wraps memory owned elsewhere (e.g. a decoder's surface) without copying;
    // `owner` keeps it alive as long as any copy of this handle exists.
    static PixelBuffer wrap(int width, int height, PixelFormat format, int pitch, std::uint8_t* pixels,
                            std::shared_ptr<void> owner);

    bool is_empty() const { return pixels_ == nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    // Distance in bytes from one row to the next.
    int pitch() const { return pitch_; }

    std::uint8_t* row(int y) { return pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_; }
    const std::uint8_t* row(int y) const { return pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_; }

private:
    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
    PixelFormat format_ = PixelFormat::bgra32;
    std::uint8_t* pixels_ = nullptr;
    std::shared_ptr<void> owner_;
};

}  // namespace base
