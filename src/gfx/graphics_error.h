#pragma once

#include <stdexcept>
#include <string>

namespace gfx {

// The one exception type the graphics layer throws: a window, context, texture
// or font that could not be created or used.
class GraphicsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace gfx
