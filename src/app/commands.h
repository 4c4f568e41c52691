#pragma once

#include <utility>
#include <vector>

namespace app {

class Application;
class InputState;

// What sets a command off: any one of its keys hit in the frame, a finished
// drag, or a file dropped on the window.
struct Trigger {
    std::vector<int> keys;
    bool drag = false;
    bool drop = false;
    bool hit_by(const InputState& input) const;
};
inline Trigger on_keys(std::vector<int> keys) { return {std::move(keys), false, false}; }
inline Trigger on_drag() { return {{}, true, false}; }
inline Trigger on_drop() { return {{}, false, true}; }

// Rows of one group are alternatives: in a frame only the first of them that
// is hit runs. `alone` rows run whenever they are hit.
enum class CommandGroup { alone, history_step, size_step, view_step };

// One command of the frame: what sets it off, whether it needs a loaded
// picture, its group, and what it does.
struct Command {
    Trigger trigger;
    bool needs_picture = false;
    CommandGroup group = CommandGroup::alone;
    void (*run)(Application& app, const InputState& input) = nullptr;
};

// The program's commands in the order a frame runs them: Escape, L and a
// dropped file for the whole program, then undo or redo, the drag, the size step, the palette (P, Shift+P, D),
// one of zoom-or-arrows and the save, so that a save sees every change made
// in the same frame and an L in it replaces the picture first.
const std::vector<Command>& command_table();

// Runs the commands `input` sets off, as the table says.
void run_commands(Application& app, const InputState& input);

}  // namespace app
