#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/palettes/palette.h"
#include "core/result.h"

namespace core {

// Why a palette file was not taken.
struct ParseError {
    enum class Kind {
        unreadable,                // cannot be opened or read
        unknown_format,            // not .gpl, .hex, .pal, .png, .txt or .ase
        bad_header,                // the format's first line(s) are not there
        bad_number,                // a colour that is not three numbers 0-255 (or RRGGBB)
        bad_count,                 // a colour count that is not a number or does not match the colours
        no_colours,                // no colour at all
        too_many_colours,          // more than 256 colours
        not_a_picture,             // a .png that cannot be decoded
        too_large,                 // a .png of more pixels than a picture may have
        file_too_large,            // more bytes than max_palette_file_bytes
        unsupported_colour_model,  // an .ase colour in CMYK or Lab, which are not converted
        not_a_file,                // a folder, a pipe, a device or a link that leads to none of these
        link_loop,                 // a link that leads back to itself
    } kind = Kind::unreadable;
    // The line the fault is on, from 1; 0 when it is not about one line.
    int line = 0;
};

using PaletteParse = Result<Palette, ParseError>;

// The file-name extensions of the palette files the program reads, in lower
// case; a name's extension matches in any letter case.
inline constexpr std::array<const char*, 6> palette_file_extensions{"gpl", "hex", "pal", "png", "txt", "ase"};

// Palette files are a few kilobytes: a bigger file is left out unread.
inline constexpr std::uintmax_t max_palette_file_bytes = 16u << 20;

// A palette picture holds at most 256 colours: it gets a small budget of its
// own, checked from its header before any decode.
inline constexpr int max_palette_picture_side = 4096;
inline constexpr long long max_palette_picture_pixels = 1'000'000;

// GIMP palette: "GIMP Palette", optional "Name:"/"Columns:" lines and
// "#" comments, then one "R G B [name]" line per colour.
PaletteParse parse_gpl(std::string_view text, const std::string& name);
// One RRGGBB (an optional leading '#') per line; blank lines are skipped.
PaletteParse parse_hex(std::string_view text, const std::string& name);
// JASC: "JASC-PAL", "0100", the colour count, then that many "R G B" lines.
PaletteParse parse_jasc_pal(std::string_view text, const std::string& name);
// Paint.NET: ";" comment lines and one AARRGGBB or RRGGBB per line (the
// alpha is read past); blank lines are skipped.
PaletteParse parse_paint_txt(std::string_view text, const std::string& name);
// Adobe Swatch Exchange: the RGB and grey colours in the order of the file,
// groups flattened. A CMYK or Lab colour refuses the file
// (unsupported_colour_model); faults have no line (0).
PaletteParse parse_ase(const std::vector<std::uint8_t>& bytes, const std::string& name);
// A PNG whose pixels are the colours: each distinct opaque colour once, in
// the order first met (rows top to bottom, each left to right); pixels with
// alpha below 128 are not colours. The bytes get a picture's checks before
// they are decoded (core/picture_bytes.h): too_large past max_picture_pixels,
// not_a_picture when cut or damaged.
PaletteParse parse_png_palette(const std::vector<std::uint8_t>& bytes, const std::string& name);

// What keeps `path` from being read as a palette without opening it: an
// extension of no palette format, no plain file (a folder, a pipe, a device),
// a link loop, too many bytes; nothing when it may be read.
std::optional<ParseError> palette_file_fault(const std::string& path);

// The palette in a file, by its extension (any case); named after the file
// without folder and extension. palette_file_fault's checks come first.
PaletteParse read_palette_file(const std::string& path);

// The file name without folder and extension: "/a/b/pico.gpl" -> "pico".
std::string palette_name_of(const std::string& path);

// Whether the name ends in a palette file's extension (any case).
bool has_palette_extension(const std::string& path);

}  // namespace core
