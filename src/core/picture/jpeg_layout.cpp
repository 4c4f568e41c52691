#include "core/picture/jpeg_layout.h"

#include <algorithm>

#include "core/picture/byte_view.h"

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
    return marker >= first_frame && marker <= last_frame && marker != huffman_tables && marker != reserved_extension &&
           marker != arithmetic_conditioning;
}

constexpr long long bits_per_byte = 8;
constexpr long long block_size = 8;
// Offsets in a frame header (after its marker): component count, then
// 3 bytes per component, the second holding its sampling factors.
constexpr std::size_t component_count_at = 7;
constexpr std::size_t first_component_at = 8;
constexpr std::size_t component_bytes = 3;

long long ceil_div(long long a, long long b) { return (a + b - 1) / b; }

// The 8 x 8 blocks of all components of a frame whose header starts at
// `at`; -1 when the header is malformed. A component sampled Hi of Hmax
// across and Vi of Vmax down covers ceil(width * Hi / Hmax) x
// ceil(height * Vi / Vmax) samples.
long long frame_blocks(const ByteView& view, std::size_t at, unsigned length, long long width, long long height) {
    unsigned count = 0;
    if (!view.u8(at + component_count_at, count) || count == 0 ||
        first_component_at + count * component_bytes > length) {
        return -1;
    }
    unsigned h_max = 0, v_max = 0;
    for (unsigned i = 0; i < count; ++i) {
        unsigned sampling = 0;
        view.u8(at + first_component_at + i * component_bytes + 1, sampling);
        const unsigned h = sampling >> 4, v = sampling & 0x0F;
        if (h == 0 || v == 0) return -1;
        h_max = std::max(h_max, h);
        v_max = std::max(v_max, v);
    }
    long long blocks = 0;
    for (unsigned i = 0; i < count; ++i) {
        unsigned sampling = 0;
        view.u8(at + first_component_at + i * component_bytes + 1, sampling);
        const long long columns = ceil_div(width * (sampling >> 4), h_max);
        const long long rows = ceil_div(height * (sampling & 0x0F), v_max);
        blocks += ceil_div(columns, block_size) * ceil_div(rows, block_size);
    }
    return blocks;
}

// Markers without a length field.
bool stands_alone(unsigned marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9); }

}  // namespace

Result<JpegFrame, LoadFailure> read_jpeg_frame(const FileBytes& bytes) {
    const LoadFailure damaged{LoadFailureKind::damaged};
    const ByteView view(bytes);
    unsigned prefix = 0, marker = 0;
    if (!view.u8(0, prefix) || !view.u8(1, marker) || prefix != marker_prefix || marker != start_of_image)
        return damaged;
    std::size_t at = 2;
    for (;;) {
        // As libjpeg reads them: stray bytes before a marker are skipped (it
        // only warns), any number of 0xFF pad it, and 0xFF 0x00 is no marker.
        do {
            unsigned byte = 0;
            while (view.u8(at, byte) && byte != marker_prefix) ++at;
            while (view.u8(at, byte) && byte == marker_prefix) ++at;
            if (!view.u8(at, marker)) return damaged;
            ++at;
        } while (marker == 0);
        if (stands_alone(marker)) continue;
        unsigned length = 0;
        if (!view.u16_be(at, length) || length < 2 || !view.has(at, length)) return damaged;
        if (marker == start_of_scan) return damaged;  // image data before any frame header
        if (is_frame(marker)) {
            unsigned height = 0, width = 0;
            if (!view.u16_be(at + 3, height) || !view.u16_be(at + 5, width)) return damaged;
            // A height of 0 waits for a DNL marker, which libjpeg does not read.
            if (width == 0 || height == 0) return damaged;
            JpegFrame frame;
            frame.width = width;
            frame.height = height;
            frame.arithmetic = marker >= first_arithmetic_frame;
            frame.blocks = frame_blocks(view, at, length, width, height);
            if (frame.blocks < 0) return damaged;
            return frame;
        }
        at += length;
    }
}

Result<Done, LoadFailure> check_jpeg_layout(const FileBytes& bytes, long long width, long long height) {
    const LoadFailure damaged{LoadFailureKind::damaged};
    const auto frame = read_jpeg_frame(bytes);
    if (!frame) return frame.error();
    if (frame.value().width != width || frame.value().height != height) return damaged;
    if (frame.value().arithmetic) return Done{};
    if (static_cast<long long>(bytes.size()) < frame.value().blocks / bits_per_byte) return damaged;
    return Done{};
}

}  // namespace core
