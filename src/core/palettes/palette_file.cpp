// Reading a palette file: the format by the extension.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/paths.h"
#include "core/palettes/palette_file.h"

namespace core {

namespace {

bool read_bytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

std::string palette_name_of(const std::string& path) {
    const std::string name = base::file_name(path);
    const std::string without = base::without_extension(name);
    // A name that is all extension (".gpl") stays whole.
    return without.empty() ? name : without;
}

PaletteParse read_palette_file(const std::string& path) {
    const std::string extension = base::file_extension(path);
    if (extension != "gpl" && extension != "hex" && extension != "pal" && extension != "png") {
        return ParseError{ParseError::Kind::unknown_format, 0};
    }
    std::error_code size_error;
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::u8path(path), size_error);
    if (!size_error && size > max_palette_file_bytes) return ParseError{ParseError::Kind::file_too_large, 0};
    std::vector<std::uint8_t> bytes;
    if (!read_bytes(path, bytes)) return ParseError{ParseError::Kind::unreadable, 0};
    const std::string name = palette_name_of(path);
    if (extension == "png") return parse_png_palette(bytes, name);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (extension == "gpl") return parse_gpl(text, name);
    if (extension == "hex") return parse_hex(text, name);
    return parse_jasc_pal(text, name);
}

}  // namespace core
