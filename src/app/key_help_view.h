#pragma once

#include "gfx/canvas.h"
#include "gfx/image.h"

namespace app {

// F1 and H: every key of the window and what it does, drawn over the bottom
// right panel (palette, settings and status line) until the next key.
class KeyHelpView {
public:
    void draw(gfx::Canvas& canvas);

private:
    // One background pixel, stretched over the panel so that nothing under it shows through.
    gfx::Image background_;
};

}  // namespace app
