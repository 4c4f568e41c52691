#include "core/files/png_palette_chunk.h"

#include <FreeImage.h>

#include <cstring>

namespace core {

namespace {

constexpr std::size_t signature_bytes = 8;
constexpr std::size_t length_bytes = 4;
constexpr std::size_t type_bytes = 4;
constexpr std::size_t crc_bytes = 4;
constexpr std::size_t bytes_per_entry = 3;

std::uint32_t read_u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

void write_u32(std::uint8_t* p, std::uint32_t value) {
    p[0] = static_cast<std::uint8_t>(value >> 24);
    p[1] = static_cast<std::uint8_t>(value >> 16);
    p[2] = static_cast<std::uint8_t>(value >> 8);
    p[3] = static_cast<std::uint8_t>(value);
}

}  // namespace

bool shorten_palette_chunk(std::vector<std::uint8_t>& png, int entries) {
    if (entries <= 0) return false;
    const std::size_t new_length = static_cast<std::size_t>(entries) * bytes_per_entry;
    std::size_t at = signature_bytes;
    while (at + length_bytes + type_bytes + crc_bytes <= png.size()) {
        const std::size_t length = read_u32(&png[at]);
        const std::size_t data = at + length_bytes + type_bytes;
        if (length > png.size() - data - crc_bytes) return false;
        if (std::memcmp(&png[at + length_bytes], "PLTE", type_bytes) != 0) {
            at = data + length + crc_bytes;
            continue;
        }
        if (new_length > length) return false;
        if (new_length == length) return true;
        write_u32(&png[at], static_cast<std::uint32_t>(new_length));
        // The CRC covers the chunk type and data.
        const DWORD crc = FreeImage_ZLibCRC32(0, &png[at + length_bytes], static_cast<DWORD>(type_bytes + new_length));
        write_u32(&png[data + new_length], static_cast<std::uint32_t>(crc));
        png.erase(png.begin() + static_cast<std::ptrdiff_t>(data + new_length + crc_bytes),
                  png.begin() + static_cast<std::ptrdiff_t>(data + length + crc_bytes));
        return true;
    }
    // No PLTE chunk: FreeImage wrote the palette's colours as grey levels.
    return at == png.size();
}

}  // namespace core
