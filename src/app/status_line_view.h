#pragma once

#include "app/status_line.h"
#include "gfx/canvas.h"

namespace app {

// The status line: bottom right, beside the help text and below the palette,
// in the captions' font and colour; nothing while it has no text.
class StatusLineView {
public:
    void draw(gfx::Canvas& canvas, const StatusLine& status_line, StatusLine::Clock::time_point now) const;
};

}  // namespace app
