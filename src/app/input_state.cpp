#include "app/input_state.h"

namespace app {

namespace {

// Key ids index the flag tables; an id outside them (a key without a
// virtual-key code) is dropped rather than written past the end.
bool is_table_key(int id) { return id >= 0 && id < InputState::key_count; }

}  // namespace

void InputState::on_key_down(const gfx::InputEvent& event) {
    if (is_table_key(event.id)) key_hit[event.id] = 1;
    shift = event.shift;
    ctrl = event.ctrl;
}

void InputState::on_key_up(const gfx::InputEvent& event) {
    shift = event.shift;
    ctrl = event.ctrl;
}

void InputState::on_mouse_down(const gfx::InputEvent& event) {
    if (event.id == gfx::mouse_left) {
        press_pos = event.mouse_pos;
    }
}

void InputState::on_mouse_up(const gfx::InputEvent& event) {
    if (event.id == gfx::mouse_left) {
        release_pos = event.mouse_pos;
        drag_done = true;
    }
}

void InputState::on_file_drop(const gfx::InputEvent& event) { dropped_file = event.file_path; }

void InputState::begin_frame() {
    key_hit.fill(0);
    drag_done = false;
    dropped_file.clear();
}

}  // namespace app
