#pragma once

#include <string>

#include "gfx/canvas.h"

namespace app {

// The status line: bottom right, beside the help text and below the palette
// (app/status_line.h), in the captions' font and colour; nothing for "".
class StatusLineView {
public:
    void draw(gfx::Canvas& canvas, const std::string& text) const;
};

}  // namespace app
