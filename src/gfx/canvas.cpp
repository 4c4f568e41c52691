#include "gfx/canvas.h"

#include "gfx/canvas_state.h"
#include "gfx/graphics_error.h"

namespace gfx {

Canvas::State& drawable_state(const Canvas& canvas) {
    if (canvas.is_empty()) {
        throw GraphicsError("drawing through an empty graphic context");
    }
    Canvas::State& state = *canvas.state();
    if (state.window == nullptr || !state.life->alive) {
        throw GraphicsError("drawing through the graphic context of a closed window");
    }
    return state;
}

int Canvas::width() const { return state_ ? state_->width : 0; }

int Canvas::height() const { return state_ ? state_->height : 0; }

void Canvas::clear(Color color) {
    drawable_state(*this);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Canvas::use_pixel_coordinates() {
    const State& state = drawable_state(*this);
    glViewport(0, 0, state.width, state.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, state.width, state.height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Canvas::set_blend_mode(const BlendMode& mode) {
    const State& state = drawable_state(*this);
    if (mode.blending) {
        glEnable(GL_BLEND);
        state.blend_func_separate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

void Canvas::draw_outline(base::RectF rect, Color color) {
    drawable_state(*this);
    // A line loop through the pixel centres: for whole-number coordinates the
    // outline covers exactly the pixel columns `left` and `right` and the rows
    // `top` and `bottom` (both ends included), corners too. With pixel
    // coordinates, pixel (x, y) spans x..x+1, so its centre is x + 0.5; lines
    // through the boundaries would fall between two pixels and land on either.
    constexpr float to_centre = 0.5f;
    const float left = rect.left + to_centre;
    const float top = rect.top + to_centre;
    const float right = rect.right + to_centre;
    const float bottom = rect.bottom + to_centre;
    glDisable(GL_TEXTURE_2D);
    glColor4f(color.r, color.g, color.b, color.a);
    glBegin(GL_LINE_LOOP);
    glVertex2f(left, top);
    glVertex2f(right, top);
    glVertex2f(right, bottom);
    glVertex2f(left, bottom);
    glEnd();
}

}  // namespace gfx
