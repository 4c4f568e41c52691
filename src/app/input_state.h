#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/geometry.h"
#include "gfx/input.h"

namespace app {

// The frame's keyboard and mouse input as flags and positions.
class InputState {
public:
    static constexpr int key_count = 256;

    std::array<std::uint8_t, key_count> key_hit{};
    bool shift = false;
    bool ctrl = false;
    base::Point press_pos{-1, -1};
    base::Point release_pos{-1, -1};
    bool drag_done = false;
    // The file dropped on the window in this frame ("" for none; of several, the last).
    std::string dropped_file;

    void on_key_down(const gfx::InputEvent& event);
    void on_key_up(const gfx::InputEvent& event);
    void on_mouse_down(const gfx::InputEvent& event);
    void on_mouse_up(const gfx::InputEvent& event);
    void on_file_drop(const gfx::InputEvent& event);
    // Clears the per-frame flags: key_hit, drag_done and dropped_file.
    void begin_frame();
};

}  // namespace app
