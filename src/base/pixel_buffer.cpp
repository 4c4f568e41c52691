#include "base/pixel_buffer.h"

#include <climits>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace base {

int bytes_per_pixel(PixelFormat format) {
    switch (format) {
    case PixelFormat::bgr24:
    case PixelFormat::rgb24: return 3;
    case PixelFormat::bgra32:
    case PixelFormat::rgba32: return 4;
    }
    return 4;
}

bool has_alpha(PixelFormat format) { return format == PixelFormat::bgra32 || format == PixelFormat::rgba32; }

PixelBuffer::PixelBuffer(int width, int height, PixelFormat format) : format_(format) {
    if (width <= 0 || height <= 0) {
        return;  // nothing to hold: stays an empty buffer
    }
    const int bpp = bytes_per_pixel(format);
    if (width > INT_MAX / bpp) {
        throw std::length_error("pixel buffer row too long");
    }
    const int pitch = width * bpp;
    // calloc rather than new[]() so that large buffers come as untouched zero
    // pages instead of being written once more here.
    void* memory = std::calloc(static_cast<std::size_t>(pitch), static_cast<std::size_t>(height));
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    owner_ = std::shared_ptr<void>(memory, [](void* p) { std::free(p); });
    pixels_ = static_cast<std::uint8_t*>(memory);
    width_ = width;
    height_ = height;
    pitch_ = pitch;
}

PixelBuffer PixelBuffer::wrap(int width, int height, PixelFormat format, int pitch, std::uint8_t* pixels,
                              std::shared_ptr<void> owner) {
    PixelBuffer buffer;
    buffer.format_ = format;
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return buffer;
    }
    buffer.width_ = width;
    buffer.height_ = height;
    buffer.pitch_ = pitch;
    buffer.pixels_ = pixels;
    buffer.owner_ = std::move(owner);
    return buffer;
}

}  // namespace base
