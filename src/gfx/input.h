#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>

#include "base/geometry.h"

namespace gfx {

// Mouse button ids.
inline constexpr int mouse_left = 0;
inline constexpr int mouse_right = 1;
inline constexpr int mouse_middle = 2;
inline constexpr int mouse_wheel_up = 3;
inline constexpr int mouse_wheel_down = 4;
inline constexpr int mouse_extra_1 = 5;
inline constexpr int mouse_extra_2 = 6;

// One keyboard or mouse event. For keys, `id` is the Windows virtual-key code
// (see key_codes.h); for mouse buttons, one of the mouse_* ids above.
struct InputEvent {
    int id = 0;
    base::Point mouse_pos;  // mouse events: drawing-area pixels, origin top-left
    bool shift = false;
    bool ctrl = false;
    // A file dropped on the window: its path, UTF-8 (file_drops only).
    std::string file_path;
};

// Keeps a handler connected; disconnects it when destroyed.
class Slot {
public:
    Slot() = default;
    explicit Slot(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    Slot(Slot&& other) noexcept : disconnect_(std::move(other.disconnect_)) { other.disconnect_ = nullptr; }
    Slot& operator=(Slot&& other) noexcept;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ~Slot();

private:
    std::function<void()> disconnect_;
};

// A list of handlers called in connection order.
class InputSignal {
public:
    using Handler = std::function<void(const InputEvent&)>;
    [[nodiscard]] Slot connect(Handler handler);
    void emit(const InputEvent& event) const;

private:
    using Handlers = std::list<Handler>;
    std::shared_ptr<Handlers> handlers_ = std::make_shared<Handlers>();
};

// A keyboard or a mouse: button-down and button-up signals.
struct InputDevice {
    InputSignal sig_key_down;
    InputSignal sig_key_up;
};

}  // namespace gfx
