#pragma once

#include <utility>

#include "gfx/canvas.h"
#include "gfx/image.h"

namespace app {

// What the window shows before a picture is loaded: the library notice, the
// load prompt and the logo over it.
class StartScreenView {
public:
    StartScreenView() = default;
    explicit StartScreenView(gfx::Image logo) : logo_(std::move(logo)) {}

    void draw(gfx::Canvas& canvas) const;

private:
    gfx::Image logo_;
};

}  // namespace app
