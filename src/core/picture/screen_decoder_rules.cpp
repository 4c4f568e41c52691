/*
 * Refuses Targa and PCX files by their header fields and, for coded PCX, by walking the runs
 * without storing a decoded pixel. check_screen_decoder_reads() picks the check by the picture's
 * format and lets other formats pass. preview_needs_screen_decoder() answers a separate question
 * from a few header bytes and does not repeat those checks. Nothing is kept between calls.
 */
#include "core/picture/screen_decoder_rules.h"

#include <cstdint>
#include <cstring>

#include "core/picture/byte_view.h"
#include "core/picture/targa_file.h"

namespace core {

namespace {

constexpr unsigned targa_interleave_mask = 0xC0;
constexpr unsigned targa_right_to_left = 0x10;
constexpr unsigned targa_max_map_colours = 256;
constexpr unsigned targa_colour_mapped = 1;
constexpr unsigned targa_coded_colour_mapped = 9;
constexpr unsigned targa_alpha_map_bits = 32;

constexpr std::size_t pcx_header_bytes = 128;
constexpr unsigned pcx_run_flags = 0xC0;
// The top bit of each of eight bytes, so that runs_cover() can test a whole word of coded data at
// once.
constexpr std::uint64_t every_byte_high = 0x8080808080808080ULL;

// The 16-bit little-endian number at `at` as a signed one.
int signed16(const ByteView& view, std::size_t at) {
    unsigned value = 0;
    view.u16_le(at, value);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

bool targa_is_colour_mapped(const ByteView& view) {
    unsigned type = 0;
    view.u8(2, type);
    return type == targa_colour_mapped || type == targa_coded_colour_mapped;
}

Result<Done, LoadFailure> check_targa(const CheckedPicture& picture) {
    const LoadFailure damaged{LoadFailureKind::damaged};
    const ByteView view(picture.bytes);
    unsigned map_length = 0, flags = 0;
    view.u16_le(5, map_length);
    view.u8(17, flags);
    if ((flags & targa_interleave_mask) != 0 || (flags & targa_right_to_left) != 0) return damaged;
    // The map's length counts only for colour-mapped types: a true-colour file may carry a map
    // too, and its length is not held against it.
    if (targa_is_colour_mapped(view) && map_length > targa_max_map_colours) return damaged;
    return Done{};
}

// Whether `size` bytes of runs from `at` cover `needed` decoded bytes.
bool runs_cover(const std::uint8_t* bytes, std::size_t size, std::size_t at, long long needed) {
    while (needed > 0) {
        // Eight plain bytes at once: none has both top bits set.
        while (needed >= 8 && size - at >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + at, sizeof word);
            // The shift brings each byte's bit 6 up to its bit 7, so a bit survives the mask only
            // where both are set: 0xC5 stops the fast path, 0x85 does not. What spills into a
            // neighbouring byte lands on its bit 0 and is masked off, so the machine's byte order
            // does not matter.
            if ((word & (word << 1) & every_byte_high) != 0) break;
            at += 8;
            needed -= 8;
        }
        if (at >= size) return false;
        const unsigned byte = bytes[at++];
        if (byte < pcx_run_flags) {
            --needed;
            continue;
        }
        if (at >= size) return false;
        ++at;
        const unsigned count = byte - pcx_run_flags;
        // A run of 0 leaves the decoder's count below zero: it reads no more.
        if (count == 0) return true;
        // 0xC5 and the value byte after it stand for 5 decoded bytes. The last run may go past the
        // picture's end and take `needed` below zero, which still counts as covered, so it has to
        // be signed.
        needed -= count;
    }
    return true;
}

Result<Done, LoadFailure> check_pcx(const CheckedPicture& picture) {
    const LoadFailure damaged{LoadFailureKind::damaged};
    const ByteView view(picture.bytes);
    if (!view.has(0, pcx_header_bytes)) return damaged;
    unsigned coding = 0, bits = 0, planes = 0;
    view.u8(2, coding);
    view.u8(3, bits);
    view.u8(65, planes);
    // Both corners belong to the picture: columns 0 to 319 make a width of 320.
    const int width = signed16(view, 8) - signed16(view, 4) + 1;
    const int height = signed16(view, 10) - signed16(view, 6) + 1;
    const int bytes_per_line = signed16(view, 66);
    const bool one_bit = bits == 1 && planes >= 1 && planes <= 4;
    const bool eight_bits = bits == 8 && (planes == 1 || planes == 3);
    if (!one_bit && !eight_bits) return damaged;
    if (width != picture.width || height != picture.height || bytes_per_line <= 0) return damaged;
    if (bits == 8 && planes == 3 && bytes_per_line < width) return damaged;

    // Widened before multiplying: 3 planes of 32767 bytes over 30000 rows are more than a signed
    // 32-bit number holds.
    const long long line_bytes = static_cast<long long>(planes) * bytes_per_line;
    const long long needed = line_bytes * height;
    const std::size_t size = picture.bytes.size();
    if (coding == 0) {
        // The header check above keeps this subtraction from wrapping below zero.
        if (static_cast<long long>(size - pcx_header_bytes) < needed) return damaged;
        return Done{};
    }
    if (!runs_cover(picture.bytes.data(), size, pcx_header_bytes, needed)) return damaged;
    return Done{};
}

}  // namespace

Result<Done, LoadFailure> check_screen_decoder_reads(const CheckedPicture& picture) {
    switch (picture.format) {
    case FIF_TARGA: return check_targa(picture);
    case FIF_PCX: return check_pcx(picture);
    default: return Done{};
    }
}

bool preview_needs_screen_decoder(const CheckedPicture& picture) {
    const ByteView view(picture.bytes);
    if (picture.format == FIF_PCX) {
        unsigned coding = 0;
        view.u8(2, coding);
        return coding == 0;
    }
    if (picture.format != FIF_TARGA) return false;
    unsigned map_bits = 0;
    view.u8(7, map_bits);
    return targa_is_colour_mapped(view) && map_bits == targa_alpha_map_bits;
}

}  // namespace core
