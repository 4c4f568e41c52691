#include "gfx/key_codes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

struct KeyCase {
    const char* name;
    SDL_Keycode key;
    int expected;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class VirtualKeyFromSdl : public testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyFromSdl, GivesTheWindowsCode) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(gfx::virtual_key_from_sdl(c.key), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyFromSdl,
    testing::Values(
        // Letters and digits, both ends of each range.
        KeyCase{"a", SDLK_a, 65}, KeyCase{"l", SDLK_l, 76}, KeyCase{"s", SDLK_s, 83},
        KeyCase{"z", SDLK_z, 90}, KeyCase{"0", SDLK_0, 48}, KeyCase{"9", SDLK_9, 57},
        // The keys the program's commands use.
        KeyCase{"Escape", SDLK_ESCAPE, 27}, KeyCase{"Left", SDLK_LEFT, 37},
        KeyCase{"Up", SDLK_UP, 38}, KeyCase{"Right", SDLK_RIGHT, 39},
        KeyCase{"Down", SDLK_DOWN, 40}, KeyCase{"keypad *", SDLK_KP_MULTIPLY, 106},
        KeyCase{"keypad +", SDLK_KP_PLUS, 107}, KeyCase{"keypad -", SDLK_KP_MINUS, 109},
        KeyCase{"keypad /", SDLK_KP_DIVIDE, 111},
        // The main keyboard's + - * / and = are other keys.
        KeyCase{"main =", SDLK_EQUALS, 187}, KeyCase{"main +", SDLK_PLUS, 187},
        KeyCase{"main -", SDLK_MINUS, 189}, KeyCase{"main /", SDLK_SLASH, 191},
        KeyCase{"main *", SDLK_ASTERISK, gfx::unknown_key},
        // Both keys of a modifier pair give one code.
        KeyCase{"left shift", SDLK_LSHIFT, 16}, KeyCase{"right shift", SDLK_RSHIFT, 16},
        KeyCase{"left ctrl", SDLK_LCTRL, 17}, KeyCase{"right ctrl", SDLK_RCTRL, 17},
        KeyCase{"keypad Enter", SDLK_KP_ENTER, 13}, KeyCase{"keypad 0", SDLK_KP_0, 96},
        KeyCase{"keypad 9", SDLK_KP_9, 105}, KeyCase{"F1", SDLK_F1, 112},
        KeyCase{"F12", SDLK_F12, 123},
        // Keys without a code: reported as unknown, never as a code in 0..255.
        KeyCase{"unknown", SDLK_UNKNOWN, gfx::unknown_key},
        KeyCase{"a-umlaut", 0xE4, gfx::unknown_key},
        KeyCase{"AC Back", SDLK_AC_BACK, gfx::unknown_key}),
    [](const testing::TestParamInfo<KeyCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p != '\0'; ++p) {
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        }
        return name + "_" + std::to_string(info.index);
    });

TEST(VirtualKeyFromSdl, OnlyTheKeypadGivesTheKeypadOperatorCodes) {
    for (SDL_Keycode key = 0; key < 0x80; ++key) {
        const int code = gfx::virtual_key_from_sdl(key);
        EXPECT_TRUE(code != 106 && code != 107 && code != 109 && code != 111)
            << "SDL key " << key << " gives keypad code " << code;
    }
}

}  // namespace
