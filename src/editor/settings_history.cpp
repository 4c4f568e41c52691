#include "editor/settings_history.h"

namespace editor {

namespace {

// Pushes `settings` on `steps`, dropping the oldest beyond the capacity.
void push_step(std::deque<core::OutputSettings>& steps, const core::OutputSettings& settings) {
    steps.push_back(settings);
    if (steps.size() > SettingsHistory::capacity) steps.pop_front();
}

}  // namespace

void SettingsHistory::record(const core::OutputSettings& before) {
    push_step(undo_, before);
    redo_.clear();
}

std::optional<core::OutputSettings> SettingsHistory::undo(const core::OutputSettings& current) {
    if (undo_.empty()) return std::nullopt;
    core::OutputSettings previous = undo_.back();
    undo_.pop_back();
    push_step(redo_, current);
    return previous;
}

std::optional<core::OutputSettings> SettingsHistory::redo(const core::OutputSettings& current) {
    if (redo_.empty()) return std::nullopt;
    core::OutputSettings next = redo_.back();
    redo_.pop_back();
    push_step(undo_, current);
    return next;
}

void SettingsHistory::clear() {
    undo_.clear();
    redo_.clear();
}

}  // namespace editor
