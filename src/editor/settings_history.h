#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "core/output_settings.h"

namespace editor {

// The undo and redo steps of one picture: the output settings as they were
// before each change. The oldest steps go once there are `capacity` of them.
class SettingsHistory {
public:
    static constexpr std::size_t capacity = 256;

    // A change was made from `before`: one more step back, and the steps
    // forward are gone.
    void record(const core::OutputSettings& before);
    // The settings to go back to from `current`, which becomes a step
    // forward; nothing when there is no step back.
    std::optional<core::OutputSettings> undo(const core::OutputSettings& current);
    // The settings to go forward to from `current`, which becomes a step
    // back; nothing when there is no step forward.
    std::optional<core::OutputSettings> redo(const core::OutputSettings& current);
    void clear();

    std::size_t undo_steps() const { return undo_.size(); }
    std::size_t redo_steps() const { return redo_.size(); }

private:
    std::deque<core::OutputSettings> undo_;
    std::deque<core::OutputSettings> redo_;
};

}  // namespace editor
