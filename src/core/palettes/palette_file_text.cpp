#include "core/palettes/palette_file_text.h"

namespace core {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr int max_channel = 255;
constexpr std::size_t max_channel_digits = 3;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string_view> text_lines(std::string_view text) {
    if (text.substr(0, byte_order_mark.size()) == byte_order_mark) text.remove_prefix(byte_order_mark.size());
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (is_blank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (is_blank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> found;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        if (i > start) found.push_back(line.substr(start, i - start));
    }
    return found;
}

int channel_value(std::string_view word) {
    if (word.empty() || word.size() > max_channel_digits) return -1;
    int value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value <= max_channel ? value : -1;
}

std::optional<ParseError> add_colour(Palette& palette, int r, int g, int b, int line_number) {
    if (r < 0 || g < 0 || b < 0) return ParseError{ParseError::Kind::bad_number, line_number};
    if (palette.colours.size() == max_palette_colours) {
        return ParseError{ParseError::Kind::too_many_colours, line_number};
    }
    palette.colours.push_back(
        {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)});
    return std::nullopt;
}

}  // namespace core
