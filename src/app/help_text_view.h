#pragma once

#include "gfx/canvas.h"

namespace app {

// The keys' help, bottom left of the editor.
class HelpTextView {
public:
    void draw(gfx::Canvas& canvas) const;
};

}  // namespace app
