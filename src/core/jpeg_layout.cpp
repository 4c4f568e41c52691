#include "core/jpeg_layout.h"

#include "core/byte_view.h"

namespace core {

namespace {

constexpr unsigned marker_prefix = 0xFF;
constexpr unsigned start_of_image = 0xD8;
constexpr unsigned start_of_scan = 0xDA;
constexpr unsigned first_frame = 0xC0;  // SOF0 .. SOF15, except the three below
constexpr unsigned last_frame = 0xCF;
constexpr unsigned huffman_tables = 0xC4;
constexpr unsigned reserved_extension = 0xC8;
constexpr unsigned arithmetic_conditioning = 0xCC;
// Frames SOF9 and up use arithmetic coding.
constexpr unsigned first_arithmetic_frame = 0xC9;

bool is_frame(unsigned marker) {
    return marker >= first_frame && marker <= last_frame && marker != huffman_tables &&
           marker != reserved_extension && marker != arithmetic_conditioning;
}

// Markers without a length field.
bool stands_alone(unsigned marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9); }

}  // namespace

Result<Done, LoadFailure> check_jpeg_layout(const std::vector<std::uint8_t>& bytes, long long width, long long height) {
    const LoadFailure damaged{LoadFailureKind::damaged};
    const ByteView view(bytes);
    unsigned prefix = 0, marker = 0;
    if (!view.u8(0, prefix) || !view.u8(1, marker) || prefix != marker_prefix || marker != start_of_image) return damaged;
    std::size_t at = 2;
    for (;;) {
        if (!view.u8(at, prefix) || prefix != marker_prefix) return damaged;
        // Any number of 0xFF may pad before a marker.
        while (view.u8(at, marker) && marker == marker_prefix) ++at;
        if (!view.has(at, 1)) return damaged;
        ++at;
        if (stands_alone(marker)) continue;
        unsigned length = 0;
        if (!view.u16_be(at, length) || length < 2 || !view.has(at, length)) return damaged;
        if (marker == start_of_scan) return damaged;  // image data before any frame header
        if (is_frame(marker)) {
            unsigned frame_height = 0, frame_width = 0;
            if (!view.u16_be(at + 3, frame_height) || !view.u16_be(at + 5, frame_width)) return damaged;
            if (frame_width != width || frame_height != height) return damaged;
            if (marker >= first_arithmetic_frame) return Done{};
            const long long min_bytes = width * height / jpeg_max_pixels_per_byte;
            if (static_cast<long long>(bytes.size()) < min_bytes) return damaged;
            return Done{};
        }
        at += length;
    }
}

}  // namespace core
