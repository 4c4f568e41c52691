#pragma once

// Scratch folders and small files for the tests.

#include <FreeImage.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace test_files {

// A fresh folder under the system's temporary folder (or under `parent`),
// removed with everything in it.
class TempFolder {
public:
    explicit TempFolder(const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto candidate = parent / ("tessora-test-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("no temporary folder could be made");
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Sets (or, with no value, removes) an environment variable of this process.
inline void set_environment(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value != nullptr ? value : "");
#else
    if (value != nullptr) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
#endif
}

inline void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A 24-bit PCX file (three planes of 8 bits, run-length coded) of a 24- or
// 32-bit bitmap; FreeImage reads PCX but does not write it.
inline std::vector<std::uint8_t> pcx_bytes(FIBITMAP* bitmap) {
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    const int pixel_bytes = static_cast<int>(FreeImage_GetBPP(bitmap)) / 8;
    const int bytes_per_line = width + width % 2;  // even, as the format wants
    const auto put16 = [](std::vector<std::uint8_t>& bytes, std::size_t at, int value) {
        bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    std::vector<std::uint8_t> bytes(128, 0);
    bytes[0] = 0x0A;  // manufacturer
    bytes[1] = 5;     // version
    bytes[2] = 1;     // run-length coding
    bytes[3] = 8;     // bits per plane
    put16(bytes, 8, width - 1);
    put16(bytes, 10, height - 1);
    put16(bytes, 12, 72);
    put16(bytes, 14, 72);
    bytes[65] = 3;  // planes
    put16(bytes, 66, bytes_per_line);
    put16(bytes, 68, 1);
    const int channel[3] = {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE};
    for (int y = 0; y < height; ++y) {
        // FreeImage keeps the bottom row first; PCX the top row.
        const BYTE* row = FreeImage_GetScanLine(bitmap, height - 1 - y);
        for (int plane = 0; plane < 3; ++plane) {
            for (int x = 0; x < bytes_per_line; ++x) {
                const BYTE value = row[std::min(x, width - 1) * pixel_bytes + channel[plane]];
                // Every byte as a run of one, which needs no escaping.
                bytes.push_back(0xC1);
                bytes.push_back(value);
            }
        }
    }
    return bytes;
}

inline void write_pcx(FIBITMAP* bitmap, const std::string& path) { write_bytes(path, pcx_bytes(bitmap)); }

// An uncompressed baseline TIFF of a 24- or 32-bit bitmap (RGB, one strip):
// the Windows build of FreeImage has no TIFF plugin to write one with.
inline std::vector<std::uint8_t> tiff_bytes(FIBITMAP* bitmap) {
    const std::uint32_t width = FreeImage_GetWidth(bitmap);
    const std::uint32_t height = FreeImage_GetHeight(bitmap);
    const unsigned pixel_bytes = FreeImage_GetBPP(bitmap) / 8;
    constexpr std::uint16_t entry_count = 10;
    constexpr std::uint32_t ifd_offset = 8;
    constexpr std::uint32_t bits_offset = ifd_offset + 2 + entry_count * 12 + 4;
    constexpr std::uint32_t pixels_offset = bits_offset + 6;
    std::vector<std::uint8_t> bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    bytes = {'I', 'I', 42, 0};
    put(ifd_offset, 4);
    put(entry_count, 2);
    // Tag, type (3 short, 4 long), count, value: in tag order, as the format wants.
    const auto entry = [&put](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
        put(tag, 2);
        put(type, 2);
        put(count, 4);
        put(value, 4);
    };
    entry(256, 4, 1, width);
    entry(257, 4, 1, height);
    entry(258, 3, 3, bits_offset);  // 8 bits per sample, at bits_offset
    entry(259, 3, 1, 1);            // no compression
    entry(262, 3, 1, 2);            // RGB
    entry(273, 4, 1, pixels_offset);
    entry(277, 3, 1, 3);  // samples per pixel
    entry(278, 4, 1, height);
    entry(279, 4, 1, width * height * 3);
    entry(284, 3, 1, 1);  // samples interleaved
    put(0, 4);            // no further directory
    for (int i = 0; i < 3; ++i) put(8, 2);
    for (std::uint32_t y = 0; y < height; ++y) {
        // FreeImage keeps the bottom row first; TIFF the top row.
        const BYTE* row = FreeImage_GetScanLine(bitmap, static_cast<int>(height - 1 - y));
        for (std::uint32_t x = 0; x < width; ++x) {
            bytes.push_back(row[x * pixel_bytes + FI_RGBA_RED]);
            bytes.push_back(row[x * pixel_bytes + FI_RGBA_GREEN]);
            bytes.push_back(row[x * pixel_bytes + FI_RGBA_BLUE]);
        }
    }
    return bytes;
}

}  // namespace test_files
