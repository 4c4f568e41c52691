#pragma once

// Scratch folders and small files for the tests.

#include <FreeImage.h>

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

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto candidate =
                std::filesystem::temp_directory_path() / ("tessora-test-" + std::to_string(random()));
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

}  // namespace test_files
