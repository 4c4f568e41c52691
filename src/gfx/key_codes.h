#pragma once

#include <SDL_keycode.h>

namespace gfx {

// Id of a key that has no Windows virtual-key code; outside 0..255.
inline constexpr int unknown_key = -1;

// The key ids the program's commands use: Windows virtual-key codes.
namespace keys {
inline constexpr int escape = 27;
inline constexpr int left = 37;
inline constexpr int up = 38;
inline constexpr int right = 39;
inline constexpr int down = 40;
inline constexpr int b = 66;
inline constexpr int c = 67;
inline constexpr int d = 68;
inline constexpr int h = 72;
inline constexpr int k = 75;
inline constexpr int l = 76;
inline constexpr int m = 77;
inline constexpr int o = 79;
inline constexpr int p = 80;
inline constexpr int s = 83;
inline constexpr int v = 86;
inline constexpr int y = 89;
inline constexpr int z = 90;
inline constexpr int f1 = 112;
inline constexpr int keypad_multiply = 106;
inline constexpr int keypad_plus = 107;
inline constexpr int keypad_minus = 109;
inline constexpr int keypad_divide = 111;
// The main keyboard's keys that carry + - / (US names), and its '*', which is
// shift+8 on US layouts and has no virtual-key code: it gets an unassigned one.
inline constexpr int main_equals_plus = 187;
inline constexpr int main_minus = 189;
inline constexpr int main_slash = 191;
inline constexpr int main_asterisk = 151;
inline constexpr int left_bracket = 219;
inline constexpr int right_bracket = 221;
}  // namespace keys

// The Windows virtual-key code for an SDL key: letters and digits, Escape 27,
// the arrows 37-40, and only the numeric keypad's * + - / as 106, 107, 109, 111
// (the main keyboard's + and - are other keys).
int virtual_key_from_sdl(SDL_Keycode key);

// The program's id for a key pressed with `modifiers` (SDL's KMOD_* bits): the
// virtual-key code, except that the main keyboard's '*' is keys::main_asterisk,
// both as a key of its own and as shift+8 (SDL reports the unshifted key).
int key_id_from_sdl(SDL_Keycode key, Uint16 modifiers);

}  // namespace gfx
