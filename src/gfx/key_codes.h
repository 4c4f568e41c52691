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
inline constexpr int d = 68;
inline constexpr int l = 76;
inline constexpr int p = 80;
inline constexpr int s = 83;
inline constexpr int keypad_multiply = 106;
inline constexpr int keypad_plus = 107;
inline constexpr int keypad_minus = 109;
inline constexpr int keypad_divide = 111;
}  // namespace keys

// The Windows virtual-key code for an SDL key: letters and digits, Escape 27,
// the arrows 37-40, and only the numeric keypad's * + - / as 106, 107, 109, 111
// (the main keyboard's + and - are other keys).
int virtual_key_from_sdl(SDL_Keycode key);

}  // namespace gfx
