#include "core/picture/load_cost.h"

#include <FreeImage.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/free_image_bitmap.h"
#include "core/picture/picture_format.h"
#include "base/paths.h"

namespace core {

namespace {

namespace fs = std::filesystem;

// Enough for any header we read, JPEG's frame header after large EXIF blocks included.
constexpr std::size_t header_bytes = 1024 * 1024;
// The decoder's own buffers, the five outputs and the palette step.
constexpr std::uint64_t load_margin_bytes = 16ULL * 1024 * 1024;
constexpr std::uint64_t bitmap_bytes_per_pixel = 4;

// Width x height from the header, or 0 when it cannot be read.
std::uint64_t header_pixels(const std::string& path, std::uint64_t file_bytes) {
    const FREE_IMAGE_FORMAT format = format_named_by(base::file_extension(path));
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsNoPixels(format)) return 0;
    std::vector<BYTE> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(file_bytes, header_bytes)));
    std::ifstream in(fs::u8path(path), std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return 0;
    FIMEMORY* memory = FreeImage_OpenMemory(bytes.data(), static_cast<DWORD>(bytes.size()));
    if (memory == nullptr) return 0;
    const FreeImageBitmap header(FreeImage_LoadFromMemory(format, memory, FIF_LOAD_NOPIXELS));
    FreeImage_CloseMemory(memory);
    if (!header) return 0;
    return static_cast<std::uint64_t>(FreeImage_GetWidth(header.get())) * FreeImage_GetHeight(header.get());
}

}  // namespace

std::uint64_t estimated_load_bytes(const std::string& path) {
    std::error_code error;
    const std::uintmax_t length = fs::file_size(fs::u8path(path), error);
    const std::uint64_t file_bytes = error ? 0 : static_cast<std::uint64_t>(length);
    return file_bytes + header_pixels(path, file_bytes) * bitmap_bytes_per_pixel + load_margin_bytes;
}

}  // namespace core
