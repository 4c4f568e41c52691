// Adobe Swatch Exchange (.ase): "ASEF", version 1.x, a block count, then
// blocks of a 16-bit type and a 32-bit length (all big-endian). Colour
// blocks hold a UTF-16 name, a colour model and its values as 32-bit floats;
// group blocks only name or close a group and are passed over.

#include <cmath>
#include <cstring>
#include <optional>

#include "core/palettes/palette_file.h"

namespace core {

namespace {

constexpr char signature[] = {'A', 'S', 'E', 'F'};
constexpr std::uint16_t major_version = 1;
constexpr std::uint16_t colour_block = 0x0001;
constexpr std::size_t model_bytes = 4;
constexpr std::size_t name_unit_bytes = 2;
constexpr float max_level = 255.0f;

// Big-endian numbers from a byte range, each read only when it is there.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t left() const { return size_ - at_; }
    bool skip(std::size_t count) {
        if (count > left()) return false;
        at_ += count;
        return true;
    }
    bool u16(std::uint16_t& value) {
        if (left() < 2) return false;
        value = static_cast<std::uint16_t>(data_[at_] << 8 | data_[at_ + 1]);
        at_ += 2;
        return true;
    }
    bool u32(std::uint32_t& value) {
        if (left() < 4) return false;
        value = static_cast<std::uint32_t>(data_[at_]) << 24 | static_cast<std::uint32_t>(data_[at_ + 1]) << 16 |
                static_cast<std::uint32_t>(data_[at_ + 2]) << 8 | data_[at_ + 3];
        at_ += 4;
        return true;
    }
    bool f32(float& value) {
        std::uint32_t bits = 0;
        if (!u32(bits)) return false;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    bool bytes(char* out, std::size_t count) {
        if (count > left()) return false;
        std::memcpy(out, data_ + at_, count);
        at_ += count;
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A 0..1 value as an 8-bit level; -1 when it is not a number in that range.
int level_of(float value) {
    if (!std::isfinite(value) || value < 0.0f || value > 1.0f) return -1;
    return static_cast<int>(std::lround(value * max_level));
}

// One colour block's data: its name, model and values.
std::optional<ParseError> read_colour(Reader block, Palette& palette) {
    using Kind = ParseError::Kind;
    std::uint16_t name_units = 0;
    if (!block.u16(name_units) || !block.skip(std::size_t{name_units} * name_unit_bytes)) {
        return ParseError{Kind::bad_number, 0};
    }
    char model[model_bytes];
    if (!block.bytes(model, model_bytes)) return ParseError{Kind::bad_number, 0};
    const std::string_view model_name(model, model_bytes);
    int levels[3] = {0, 0, 0};
    if (model_name == "RGB ") {
        for (int& level : levels) {
            float value = 0.0f;
            if (!block.f32(value) || (level = level_of(value)) < 0) return ParseError{Kind::bad_number, 0};
        }
    } else if (model_name == "Gray") {
        float value = 0.0f;
        if (!block.f32(value) || (levels[0] = level_of(value)) < 0) return ParseError{Kind::bad_number, 0};
        levels[1] = levels[2] = levels[0];
    } else if (model_name == "CMYK" || model_name == "LAB ") {
        return ParseError{Kind::unsupported_colour_model, 0};
    } else {
        return ParseError{Kind::bad_number, 0};
    }
    // The colour's kind (global, spot, normal) follows; it does not change the colour.
    if (palette.colours.size() == max_palette_colours) return ParseError{Kind::too_many_colours, 0};
    palette.colours.push_back({static_cast<std::uint8_t>(levels[0]), static_cast<std::uint8_t>(levels[1]),
                               static_cast<std::uint8_t>(levels[2])});
    return std::nullopt;
}

}  // namespace

PaletteParse parse_ase(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    using Kind = ParseError::Kind;
    Reader file(bytes.data(), bytes.size());
    char start[sizeof signature];
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    if (!file.bytes(start, sizeof start) || std::memcmp(start, signature, sizeof signature) != 0 || !file.u16(major) ||
        !file.u16(minor) || major != major_version) {
        return ParseError{Kind::bad_header, 0};
    }
    std::uint32_t block_count = 0;
    if (!file.u32(block_count)) return ParseError{Kind::bad_count, 0};
    Palette palette{name, {}};
    for (std::uint32_t b = 0; b < block_count; ++b) {
        std::uint16_t type = 0;
        std::uint32_t length = 0;
        // A count of more blocks than the file holds.
        if (!file.u16(type) || !file.u32(length) || length > file.left()) return ParseError{Kind::bad_count, 0};
        const std::size_t block_start = bytes.size() - file.left();
        if (type == colour_block) {
            if (const auto error = read_colour(Reader(bytes.data() + block_start, length), palette)) return *error;
        }
        file.skip(length);
    }
    if (palette.colours.empty()) return ParseError{Kind::no_colours, 0};
    return palette;
}

}  // namespace core
