#pragma once

// Included by the file that defines main: on Windows SDL renames main to
// SDL_main and supplies the real entry point, which needs SDL_main declared.
#include <SDL.h>
