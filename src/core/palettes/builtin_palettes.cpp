#include "core/palettes/builtin_palettes.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace core {

namespace {

constexpr int max_level = 255;

Rgb8 hex(std::uint32_t rrggbb) {
    return {static_cast<std::uint8_t>(rrggbb >> 16), static_cast<std::uint8_t>(rrggbb >> 8),
            static_cast<std::uint8_t>(rrggbb)};
}

PaletteChoice fixed(const char* id, const char* name, std::initializer_list<std::uint32_t> colours) {
    PaletteChoice choice{id, {name, {}}, 0, ""};
    for (const std::uint32_t colour : colours) choice.palette.colours.push_back(hex(colour));
    return choice;
}

// `count` evenly spaced greys from black to white.
PaletteChoice greys(const char* id, const char* name, int count) {
    PaletteChoice choice{id, {name, {}}, 0, ""};
    for (int i = 0; i < count; ++i) {
        const auto level = static_cast<std::uint8_t>(i * max_level / (count - 1));
        choice.palette.colours.push_back({level, level, level});
    }
    return choice;
}

std::vector<PaletteChoice> make_builtin_palettes() {
    return {
        fixed("1bit", "1-bit", {0x000000, 0xffffff}),
        greys("grey4", "grey 4", 4),
        greys("grey16", "grey 16", 16),
        fixed("gameboy", "Game Boy", {0x0f380f, 0x306230, 0x8bac0f, 0x9bbc0f}),
        fixed("pico8", "PICO-8",
              {0x000000, 0x1d2b53, 0x7e2553, 0x008751, 0xab5236, 0x5f574f, 0xc2c3c7, 0xfff1e8, 0xff004d, 0xffa300,
               0xffec27, 0x00e436, 0x29adff, 0x83769c, 0xff77a8, 0xffccaa}),
        fixed("cga", "CGA",
              {0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa, 0x555555, 0x5555ff,
               0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff}),
        adaptive_palette_choice(4),
        adaptive_palette_choice(8),
        adaptive_palette_choice(16),
        adaptive_palette_choice(32),
        adaptive_palette_choice(64),
    };
}

}  // namespace

PaletteChoice adaptive_palette_choice(int size) {
    return {"adaptive" + std::to_string(size), {"adaptive " + std::to_string(size), {}}, size, ""};
}

const std::vector<PaletteChoice>& builtin_palettes() {
    static const std::vector<PaletteChoice> palettes = make_builtin_palettes();
    return palettes;
}

}  // namespace core
