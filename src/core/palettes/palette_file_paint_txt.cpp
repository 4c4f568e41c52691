// Paint.NET .txt palettes: ";" comment lines, then one colour a line as
// AARRGGBB (the alpha is not part of a palette colour here) or RRGGBB.

#include "core/palettes/palette_file.h"
#include "core/palettes/palette_file_text.h"

namespace core {

namespace {

constexpr std::size_t rgb_digits = 6;
constexpr std::size_t argb_digits = 8;

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The byte of two hex digits, or -1.
int hex_byte(std::string_view digits) {
    const int high = hex_digit(digits[0]);
    const int low = hex_digit(digits[1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

}  // namespace

PaletteParse parse_paint_txt(std::string_view text, const std::string& name) {
    const std::vector<std::string_view> lines = text_lines(text);
    Palette palette{name, {}};
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string_view line = trimmed(lines[n]);
        const int line_number = static_cast<int>(n) + 1;
        if (line.empty() || line.front() == ';') continue;
        if (line.size() == argb_digits) {
            if (hex_byte(line.substr(0, 2)) < 0) return ParseError{ParseError::Kind::bad_number, line_number};
            line.remove_prefix(argb_digits - rgb_digits);
        } else if (line.size() != rgb_digits) {
            return ParseError{ParseError::Kind::bad_number, line_number};
        }
        const int r = hex_byte(line.substr(0, 2));
        const int g = hex_byte(line.substr(2, 2));
        const int b = hex_byte(line.substr(4, 2));
        if (const auto error = add_colour(palette, r, g, b, line_number)) return *error;
    }
    if (palette.colours.empty()) return ParseError{ParseError::Kind::no_colours, 0};
    return palette;
}

}  // namespace core
