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

// The display cannot be reached at all (no X server, no DISPLAY): no window
// can open, but the command line's export still works.
class NoDisplayError : public GraphicsError {
public:
    using GraphicsError::GraphicsError;
};

}  // namespace gfx
