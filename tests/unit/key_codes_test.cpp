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
        KeyCase{"a", SDLK_a, 65}, KeyCase{"l", SDLK_l, 76}, KeyCase{"s", SDLK_s, 83}, KeyCase{"z", SDLK_z, 90},
        KeyCase{"0", SDLK_0, 48}, KeyCase{"9", SDLK_9, 57},
        // The keys the program's commands use.
        KeyCase{"Escape", SDLK_ESCAPE, 27}, KeyCase{"Left", SDLK_LEFT, 37}, KeyCase{"Up", SDLK_UP, 38},
        KeyCase{"Right", SDLK_RIGHT, 39}, KeyCase{"Down", SDLK_DOWN, 40}, KeyCase{"keypad *", SDLK_KP_MULTIPLY, 106},
        KeyCase{"keypad +", SDLK_KP_PLUS, 107}, KeyCase{"keypad -", SDLK_KP_MINUS, 109},
        KeyCase{"keypad /", SDLK_KP_DIVIDE, 111},
        // The main keyboard's + - * / and = are other keys.
        KeyCase{"main =", SDLK_EQUALS, 187}, KeyCase{"main +", SDLK_PLUS, 187}, KeyCase{"main -", SDLK_MINUS, 189},
        KeyCase{"main /", SDLK_SLASH, 191}, KeyCase{"main *", SDLK_ASTERISK, gfx::unknown_key},
        // Both keys of a modifier pair give one code.
        KeyCase{"left shift", SDLK_LSHIFT, 16}, KeyCase{"right shift", SDLK_RSHIFT, 16},
        KeyCase{"left ctrl", SDLK_LCTRL, 17}, KeyCase{"right ctrl", SDLK_RCTRL, 17},
        KeyCase{"keypad Enter", SDLK_KP_ENTER, 13}, KeyCase{"keypad 0", SDLK_KP_0, 96},
        KeyCase{"keypad 9", SDLK_KP_9, 105}, KeyCase{"F1", SDLK_F1, 112}, KeyCase{"F12", SDLK_F12, 123},
        // Keys without a code: reported as unknown, never as a code in 0..255.
        KeyCase{"unknown", SDLK_UNKNOWN, gfx::unknown_key}, KeyCase{"a-umlaut", 0xE4, gfx::unknown_key},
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

// The program's key id depends on shift only for the main keyboard's '*':
// SDL reports shift+8 on a US keyboard as the 8 key with shift held.
struct ChordCase {
    const char* name;
    SDL_Keycode key;
    Uint16 modifiers;
    int expected;
};

void PrintTo(const ChordCase& c, std::ostream* os) { *os << c.name; }

class KeyIdFromSdl : public testing::TestWithParam<ChordCase> {};

TEST_P(KeyIdFromSdl, GivesTheCommandsKey) {
    const ChordCase& c = GetParam();
    EXPECT_EQ(gfx::key_id_from_sdl(c.key, c.modifiers), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Chords, KeyIdFromSdl,
    testing::Values(ChordCase{"shift+8 is *", SDLK_8, KMOD_LSHIFT, gfx::keys::main_asterisk},
                    ChordCase{"right shift+8 is *", SDLK_8, KMOD_RSHIFT, gfx::keys::main_asterisk},
                    ChordCase{"shift+8 with num lock is *", SDLK_8, KMOD_LSHIFT | KMOD_NUM, gfx::keys::main_asterisk},
                    ChordCase{"8 alone is 8", SDLK_8, KMOD_NONE, '8'},
                    ChordCase{"ctrl+8 is 8", SDLK_8, KMOD_LCTRL, '8'},
                    ChordCase{"shift+7 is 7", SDLK_7, KMOD_LSHIFT, '7'},
                    ChordCase{"* key of its own", SDLK_ASTERISK, KMOD_NONE, gfx::keys::main_asterisk},
                    ChordCase{"= alone", SDLK_EQUALS, KMOD_NONE, gfx::keys::main_equals_plus},
                    ChordCase{"shift+= is +", SDLK_EQUALS, KMOD_LSHIFT, gfx::keys::main_equals_plus},
                    ChordCase{"+ key of its own", SDLK_PLUS, KMOD_NONE, gfx::keys::main_equals_plus},
                    ChordCase{"-", SDLK_MINUS, KMOD_NONE, gfx::keys::main_minus},
                    ChordCase{"/", SDLK_SLASH, KMOD_NONE, gfx::keys::main_slash},
                    ChordCase{"keypad * with shift", SDLK_KP_MULTIPLY, KMOD_LSHIFT, gfx::keys::keypad_multiply},
                    ChordCase{"shift+Left stays Left", SDLK_LEFT, KMOD_LSHIFT, gfx::keys::left},
                    ChordCase{"ctrl+shift+Down stays Down", SDLK_DOWN, KMOD_LSHIFT | KMOD_LCTRL, gfx::keys::down},
                    ChordCase{"shift+s stays S", SDLK_s, KMOD_LSHIFT, gfx::keys::s},
                    ChordCase{"shift alone", SDLK_LSHIFT, KMOD_LSHIFT, 16}),
    [](const testing::TestParamInfo<ChordCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p != '\0'; ++p) {
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        }
        return name + "_" + std::to_string(info.index);
    });

// The '*' id is a table index of its own: no key or chord but '*' gives it.
TEST(KeyIdFromSdl, OnlyAsteriskGivesTheAsteriskId) {
    for (SDL_Keycode key = 0; key < 0x80; ++key) {
        if (key == SDLK_ASTERISK || key == SDLK_8) continue;
        for (Uint16 modifiers : {KMOD_NONE, KMOD_LSHIFT}) {
            EXPECT_NE(gfx::key_id_from_sdl(key, modifiers), gfx::keys::main_asterisk)
                << "SDL key " << key << " with modifiers " << modifiers;
        }
    }
    static_assert(gfx::keys::main_asterisk >= 0 && gfx::keys::main_asterisk < 256, "an index of the key tables");
}

}  // namespace
