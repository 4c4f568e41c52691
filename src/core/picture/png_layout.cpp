#include "core/picture/png_layout.h"

#include <cstring>

#include "core/picture/byte_view.h"

namespace core {

namespace {

constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Length, type and CRC around each chunk's data.
constexpr std::size_t chunk_frame_bytes = 12;
constexpr std::size_t ihdr_bytes = 13;
// A chunk length is a 31-bit number.
constexpr std::uint32_t max_chunk_length = 0x7FFFFFFF;

bool is_chunk(const ByteView& view, std::size_t at, const char* type) {
    return std::memcmp(view.at(at + 4), type, 4) == 0;
}

// Bits per pixel for a colour type and bit depth; 0 when the pair is not PNG.
int bits_per_pixel(unsigned colour_type, unsigned depth) {
    switch (colour_type) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 ? int(depth) : 0;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8 ? int(depth) : 0;
    case 2: return depth == 8 || depth == 16 ? int(3 * depth) : 0;
    case 4: return depth == 8 || depth == 16 ? int(2 * depth) : 0;
    case 6: return depth == 8 || depth == 16 ? int(4 * depth) : 0;
    default: return 0;
    }
}

}  // namespace

Result<Done, LoadFailure> check_png_layout(const FileBytes& bytes, long long width, long long height) {
    const LoadFailure damaged{LoadFailureKind::damaged};
    const ByteView view(bytes);
    if (!view.has(0, sizeof signature) || std::memcmp(bytes.data(), signature, sizeof signature) != 0) return damaged;

    std::size_t at = sizeof signature;
    bool first = true;
    long long image_data_bytes = 0;
    int bits = 0;
    for (;;) {
        std::uint32_t length = 0;
        if (!view.u32_be(at, length) || length > max_chunk_length || !view.has(at, chunk_frame_bytes + length)) {
            return damaged;
        }
        if (first) {
            std::uint32_t header_width = 0, header_height = 0;
            unsigned depth = 0, colour_type = 0;
            if (!is_chunk(view, at, "IHDR") || length != ihdr_bytes) return damaged;
            view.u32_be(at + 8, header_width);
            view.u32_be(at + 12, header_height);
            view.u8(at + 16, depth);
            view.u8(at + 17, colour_type);
            bits = bits_per_pixel(colour_type, depth);
            if (bits == 0 || header_width != width || header_height != height) return damaged;
            first = false;
        } else if (is_chunk(view, at, "IDAT")) {
            image_data_bytes += length;
        } else if (is_chunk(view, at, "IEND")) {
            break;
        }
        at += chunk_frame_bytes + length;
    }
    // Raw rows hold at least width x height x bits / 8 bytes, filters aside.
    const long long min_raw_bytes = width * height / 8 * bits;
    if (image_data_bytes == 0 || image_data_bytes < min_raw_bytes / deflate_max_ratio) return damaged;
    return Done{};
}

}  // namespace core
