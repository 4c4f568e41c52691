#pragma once

#include <array>

namespace gfx {

// The file-name extensions of the picture files the program reads, in lower
// case; a name's extension matches in any letter case.
inline constexpr std::array<const char*, 6> picture_extensions{"png", "jpg", "jpeg", "tga", "targa", "pcx"};

}  // namespace gfx
