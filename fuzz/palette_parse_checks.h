#pragma once

// What must hold of a palette file's parse whatever its bytes: shared by the
// palette fuzz targets (a broken property ends the run) and the unit tests'
// replay of their corpora (a broken property names the file).

#include <FreeImage.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/colour/colour.h"
#include "core/palettes/palette.h"
#include "core/palettes/palette_file.h"

namespace fuzz_checks {

enum class PaletteFormat { gpl, hex, pal, png, txt, ase };

// The format of "gpl", "hex", "pal", "png", "txt" or "ase" (the fuzz
// targets' and corpus folders' suffix); png for anything else.
inline PaletteFormat palette_format_named(std::string_view name) {
    if (name == "gpl") return PaletteFormat::gpl;
    if (name == "hex") return PaletteFormat::hex;
    if (name == "pal") return PaletteFormat::pal;
    if (name == "txt") return PaletteFormat::txt;
    if (name == "ase") return PaletteFormat::ase;
    return PaletteFormat::png;
}

// Formats of bytes rather than lines: their faults are on no line.
inline bool is_binary(PaletteFormat format) { return format == PaletteFormat::png || format == PaletteFormat::ase; }

// A PNG's bytes with the CRC of each chunk that lies whole in them made
// right, so that a fuzzer's change to a chunk reaches the decoder and the
// palette code behind it instead of ending at libpng's CRC check. Bytes
// without the PNG signature stay as they are.
inline std::vector<std::uint8_t> with_png_crcs_made_right(std::vector<std::uint8_t> png) {
    constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    constexpr std::size_t length_bytes = 4, type_bytes = 4, crc_bytes = 4;
    if (png.size() < sizeof signature || !std::equal(signature, signature + sizeof signature, png.begin())) return png;
    std::size_t at = sizeof signature;
    while (png.size() - at >= length_bytes + type_bytes + crc_bytes) {
        const std::size_t length =
            std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 | std::size_t{png[at + 2]} << 8 | png[at + 3];
        if (length > png.size() - at - length_bytes - type_bytes - crc_bytes) break;
        const std::size_t crc_at = at + length_bytes + type_bytes + length;
        // The CRC covers the chunk's type and data.
        const DWORD crc = FreeImage_ZLibCRC32(0, &png[at + length_bytes], static_cast<DWORD>(type_bytes + length));
        for (std::size_t i = 0; i < crc_bytes; ++i) png[crc_at + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at = crc_at + crc_bytes;
    }
    return png;
}

// The bytes through the format's parser, as read_palette_file hands them over
// (a PNG's CRCs made right first).
inline core::PaletteParse parse_palette_bytes(PaletteFormat format, const std::uint8_t* data, std::size_t size,
                                              const std::string& name) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    switch (format) {
    case PaletteFormat::gpl: return core::parse_gpl(text, name);
    case PaletteFormat::hex: return core::parse_hex(text, name);
    case PaletteFormat::pal: return core::parse_jasc_pal(text, name);
    case PaletteFormat::txt: return core::parse_paint_txt(text, name);
    case PaletteFormat::ase: return core::parse_ase(std::vector<std::uint8_t>(data, data + size), name);
    case PaletteFormat::png: break;
    }
    return core::parse_png_palette(with_png_crcs_made_right(std::vector<std::uint8_t>(data, data + size)), name);
}

namespace detail {

using Kind = core::ParseError::Kind;

// The faults a parser of the format can report; reading the file and knowing
// its extension are read_palette_file's.
inline std::vector<Kind> faults_of(PaletteFormat format) {
    switch (format) {
    case PaletteFormat::gpl: return {Kind::bad_header, Kind::bad_number, Kind::no_colours, Kind::too_many_colours};
    case PaletteFormat::hex: return {Kind::bad_number, Kind::no_colours, Kind::too_many_colours};
    case PaletteFormat::pal:
        return {Kind::bad_header, Kind::bad_count, Kind::bad_number, Kind::no_colours, Kind::too_many_colours};
    case PaletteFormat::txt: return {Kind::bad_number, Kind::no_colours, Kind::too_many_colours};
    case PaletteFormat::ase:
        return {Kind::bad_header, Kind::bad_count,        Kind::bad_number,
                Kind::no_colours, Kind::too_many_colours, Kind::unsupported_colour_model};
    case PaletteFormat::png: break;
    }
    return {Kind::not_a_picture, Kind::too_large, Kind::no_colours, Kind::too_many_colours};
}

// Lines of the text: each "\n" ends one, and a last one may go without.
inline long long line_count(const std::uint8_t* data, std::size_t size) {
    const long long newlines = std::count(data, data + size, std::uint8_t{'\n'});
    return newlines + (size > 0 && data[size - 1] != '\n' ? 1 : 0);
}

inline bool has_repeats(std::vector<core::Rgb8> colours) {
    std::sort(colours.begin(), colours.end(),
              [](core::Rgb8 x, core::Rgb8 y) { return core::packed(x) < core::packed(y); });
    return std::adjacent_find(colours.begin(), colours.end()) != colours.end();
}

}  // namespace detail

// "" when the parse of `data` (named `name`) is sound, else what is wrong:
// a palette has 1..256 colours and the name it was given (a picture's colours
// each once); a fault is one the format's parser can have, on a line of the
// text or the one after its last (a missing line), and never on a line of a
// picture or a swatch file.
inline std::string palette_parse_problem(PaletteFormat format, const std::uint8_t* data, std::size_t size,
                                         const std::string& name, const core::PaletteParse& parse) {
    if (parse.ok()) {
        const core::Palette& palette = parse.value();
        if (palette.colours.empty()) return "a palette without colours";
        if (palette.colours.size() > core::max_palette_colours) {
            return "a palette of " + std::to_string(palette.colours.size()) + " colours";
        }
        if (palette.name != name) return "the palette is named \"" + palette.name + "\", not \"" + name + "\"";
        if (format == PaletteFormat::png && detail::has_repeats(palette.colours)) return "a picture's colour twice";
        return "";
    }
    const core::ParseError& error = parse.error();
    const auto faults = detail::faults_of(format);
    if (std::find(faults.begin(), faults.end(), error.kind) == faults.end()) {
        return "a fault of kind " + std::to_string(static_cast<int>(error.kind)) + " this parser cannot have";
    }
    const long long last_line = is_binary(format) ? 0 : detail::line_count(data, size) + 1;
    if (error.line < 0 || (is_binary(format) && error.line != 0) || error.line > last_line) {
        return "a fault on line " + std::to_string(error.line) + " of " + std::to_string(last_line - 1);
    }
    return "";
}

}  // namespace fuzz_checks
