#pragma once

#include <SDL_keycode.h>

namespace gfx {

// Id of a key that has no Windows virtual-key code; outside 0..255.
inline constexpr int unknown_key = -1;

// The Windows virtual-key code for an SDL key: letters and digits, Escape 27,
// the arrows 37-40, and only the numeric keypad's * + - / as 106, 107, 109, 111
// (the main keyboard's + and - are other keys).
int virtual_key_from_sdl(SDL_Keycode key);

}  // namespace gfx
