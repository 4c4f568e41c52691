// Reading a palette file: the format by the extension.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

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

bool has_palette_extension(const std::string& path) {
    const std::string extension = base::file_extension(path);
    for (const char* known : palette_file_extensions) {
        if (extension == known) return true;
    }
    return false;
}

std::string palette_name_of(const std::string& path) {
    const std::string name = base::file_name(path);
    const std::string without = base::without_extension(name);
    // A name that is all extension (".gpl") stays whole.
    return without.empty() ? name : without;
}

std::optional<ParseError> palette_file_fault(const std::string& path) {
    if (!has_palette_extension(path)) return ParseError{ParseError::Kind::unknown_format, 0};
    // Only a plain file (or a link to one) is opened: a pipe would block the
    // read and a device would never end it.
    std::error_code status_error;
    const std::filesystem::file_status status = std::filesystem::status(std::filesystem::u8path(path), status_error);
    if (status_error == std::errc::too_many_symbolic_link_levels) return ParseError{ParseError::Kind::link_loop, 0};
    if (status_error) return ParseError{ParseError::Kind::unreadable, 0};
    if (!std::filesystem::is_regular_file(status)) return ParseError{ParseError::Kind::not_a_file, 0};
    std::error_code size_error;
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::u8path(path), size_error);
    if (!size_error && size > max_palette_file_bytes) return ParseError{ParseError::Kind::file_too_large, 0};
    return std::nullopt;
}

PaletteParse read_palette_file(const std::string& path) {
    if (const std::optional<ParseError> fault = palette_file_fault(path)) return *fault;
    const std::string extension = base::file_extension(path);
    std::vector<std::uint8_t> bytes;
    if (!read_bytes(path, bytes)) return ParseError{ParseError::Kind::unreadable, 0};
    const std::string name = palette_name_of(path);
    if (extension == "png") return parse_png_palette(bytes, name);
    if (extension == "ase") return parse_ase(bytes, name);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (extension == "gpl") return parse_gpl(text, name);
    if (extension == "hex") return parse_hex(text, name);
    if (extension == "txt") return parse_paint_txt(text, name);
    return parse_jasc_pal(text, name);
}

}  // namespace core
