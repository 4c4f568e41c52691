#pragma once

// Small hand-made picture files for the load path's tests: the exact bytes
// of headers, chunks and packets that hostile or broken files are made of.

#include <FreeImage.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hostile_files {

using Bytes = std::vector<std::uint8_t>;

inline void put_le16(Bytes& bytes, std::size_t at, unsigned value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

inline void append_be32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// One PNG chunk: length, type, data, CRC over type and data.
inline void append_png_chunk(Bytes& png, const char* type, const Bytes& data) {
    append_be32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t type_at = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    append_be32(png, crc32(&png[type_at], png.size() - type_at));
}

// A PNG of the given header with `image_data` as its only IDAT, and IEND.
inline Bytes png_file(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colour_type,
                      const Bytes& image_data) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    append_be32(header, width);
    append_be32(header, height);
    header.insert(header.end(), {depth, colour_type, 0, 0, 0});
    append_png_chunk(png, "IHDR", header);
    append_png_chunk(png, "IDAT", image_data);
    append_png_chunk(png, "IEND", {});
    return png;
}

// An 18-byte Targa header; descriptor 0x20 puts the first row on top.
inline Bytes targa_header(std::uint8_t type, unsigned width, unsigned height, std::uint8_t bits,
                          std::uint8_t id_length = 0, std::uint8_t descriptor = 0x20) {
    Bytes header(18, 0);
    header[0] = id_length;
    header[2] = type;
    put_le16(header, 12, width);
    put_le16(header, 14, height);
    header[16] = bits;
    header[17] = descriptor;
    header.insert(header.end(), id_length, 'i');
    return header;
}

// A 128-byte PCX header: run-length coded, `planes` planes of 8 bits.
inline Bytes pcx_header(unsigned width, unsigned height, unsigned planes, unsigned bytes_per_line) {
    Bytes header(128, 0);
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    put_le16(header, 8, width - 1);
    put_le16(header, 10, height - 1);
    header[65] = static_cast<std::uint8_t>(planes);
    put_le16(header, 66, bytes_per_line);
    put_le16(header, 68, 1);
    return header;
}

inline Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A bitmap encoded by FreeImage with `flags`, as bytes.
inline Bytes encoded(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags = 0) {
    FIMEMORY* memory = FreeImage_OpenMemory();
    Bytes bytes;
    if (FreeImage_SaveToMemory(format, bitmap, memory, flags)) {
        BYTE* data = nullptr;
        DWORD size = 0;
        FreeImage_AcquireMemory(memory, &data, &size);
        bytes.assign(data, data + size);
    }
    FreeImage_CloseMemory(memory);
    return bytes;
}

}  // namespace hostile_files
