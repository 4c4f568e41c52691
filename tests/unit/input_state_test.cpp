/*
 * Replays short sequences of frame boundaries and input events on an app::InputState and compares
 * the state left at the end with an expected snapshot. Each entry of the case table becomes a test
 * of its own, which starts with a new InputState and feeds it the steps in order. The table sets
 * the rules: key hits and a finished drag last until the next begin_frame, while modifiers and
 * mouse positions stay until a later event replaces them. Only the left button counts for
 * positions and drags.
 */
#include "app/input_state.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// One step of a sequence: a frame boundary (what the frame loop does before
// delivering events) or one delivered event.
struct Step {
    // The helpers below fill these members by position, so reordering them would silently change
    // the steps.
    enum Kind { frame, key_down, key_up, mouse_down, mouse_up } kind;
    int id = 0;
    bool shift = false;
    bool ctrl = false;
    int x = 0;
    int y = 0;
};

Step next_frame() { return {Step::frame}; }
Step key_down(int id, bool shift = false, bool ctrl = false) { return {Step::key_down, id, shift, ctrl}; }
Step key_up(int id, bool shift = false, bool ctrl = false) { return {Step::key_up, id, shift, ctrl}; }
// Mouse steps carry shift and ctrl as false. A mouse handler that copied them would clear the
// modifiers and fail the case about mouse events and modifiers.
Step mouse_down(int id, int x, int y) { return {Step::mouse_down, id, false, false, x, y}; }
Step mouse_up(int id, int x, int y) { return {Step::mouse_up, id, false, false, x, y}; }

// The whole observable state, with the flag tables as the sets of ids that are set.
struct Snapshot {
    // The defaults are the state expected before any event, so a case writes only the leading
    // members it needs. For example {{}, false, false, {3, 4}} still expects release at (-1, -1)
    // and no finished drag.
    std::set<int> hit;
    bool shift = false;
    bool ctrl = false;
    base::Point press{-1, -1};
    base::Point release{-1, -1};
    bool drag_done = false;
};

// Collects the ids whose flag is exactly 1. Any other value except 0 is left out of the set and
// appended to stray, for example as " [76]=2", so a flag that was counted up instead of set is
// noticed. stray is not cleared here; the caller passes it in empty.
std::set<int> ids_set(const std::array<std::uint8_t, app::InputState::key_count>& table, std::string& stray) {
    std::set<int> ids;
    for (int id = 0; id < app::InputState::key_count; ++id) {
        if (table[id] == 1) {
            ids.insert(id);
        } else if (table[id] != 0) {
            stray += " [" + std::to_string(id) + "]=" + std::to_string(table[id]);
        }
    }
    return ids;
}

// Gives text such as "{ 76 83 }", or "{ }" for no ids. The set is ordered, so equal sets give
// equal text, and comparing the text makes failures easy to read.
std::string describe(const std::set<int>& ids) {
    std::string text = "{";
    for (int id : ids) text += " " + std::to_string(id);
    return text + " }";
}

std::string describe(base::Point p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

struct Case {
    const char* name;
    std::vector<Step> steps;
    Snapshot expected;
};

// Lets GoogleTest show the case's name as the parameter instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

// Virtual-key codes used below.
constexpr int vk_escape = 27;
constexpr int vk_left = 37;
constexpr int vk_right = 39;
constexpr int vk_l = 76;
constexpr int vk_s = 83;
// The highest id the cases expect to have a table entry; 256 serves as the first one past the end.
constexpr int vk_last = 255;

// The snapshot describes the state after the last step only, so it matters whether a sequence ends
// with next_frame(). Pressing and releasing L in one frame still expects 76 as hit, because a
// release does not clear the flag. Pressing S, starting a frame and then releasing expects
// nothing, because the frame boundary has cleared it.
const std::vector<Case> cases = {
    {"nothing delivered", {next_frame()}, {}},
    {"press and release in one frame", {next_frame(), key_down(vk_l), key_up(vk_l)}, {{vk_l}}},
    {"press in one frame, released in the next", {next_frame(), key_down(vk_s), next_frame(), key_up(vk_s)}, {}},
    {"held key: hit in the frame of the press", {next_frame(), key_down(vk_right)}, {{vk_right}}},
    {"held key: not hit in a frame without a repeat", {next_frame(), key_down(vk_right), next_frame()}, {{}}},
    {"held key: hit again in a frame with a repeat",
     {next_frame(), key_down(vk_right), next_frame(), next_frame(), key_down(vk_right)},
     {{vk_right}}},
    {"held key: released after repeats",
     {next_frame(), key_down(vk_right), next_frame(), key_down(vk_right), next_frame(), key_up(vk_right)},
     {}},
    {"release before press", {next_frame(), key_up(vk_escape), key_down(vk_escape)}, {{vk_escape}}},
    {"release without any press", {next_frame(), key_up(vk_escape)}, {}},
    {"several keys accumulate", {next_frame(), key_down(vk_l), key_down(vk_s), key_up(vk_l)}, {{vk_l, vk_s}}},
    {"highest id", {next_frame(), key_down(vk_last)}, {{vk_last}}},
    {"shift with an arrow", {next_frame(), key_down(vk_left, true, false)}, {{vk_left}, true, false}},
    {"ctrl with an arrow", {next_frame(), key_down(vk_right, false, true)}, {{vk_right}, false, true}},
    {"modifiers follow the last key event, a release included",
     {next_frame(), key_down(vk_left, true, true), key_up(vk_left, false, true)},
     {{vk_left}, false, true}},
    {"mouse events do not change the modifiers",
     {next_frame(), key_down(vk_left, true, true), mouse_down(gfx::mouse_left, 5, 6), mouse_up(gfx::mouse_left, 7, 8)},
     {{vk_left}, true, true, {5, 6}, {7, 8}, true}},
    {"modifiers survive frame boundaries",
     {next_frame(), key_down(vk_left, true, true), key_up(vk_left, true, true), next_frame()},
     {{}, true, true}},
    {"left press and release in one frame",
     {next_frame(), mouse_down(gfx::mouse_left, 20, 30), mouse_up(gfx::mouse_left, 120, 130)},
     {{}, false, false, {20, 30}, {120, 130}, true}},
    {"left drag over frames: done only in the frame of the release",
     {next_frame(), mouse_down(gfx::mouse_left, 20, 30), next_frame(), next_frame(),
      mouse_up(gfx::mouse_left, 120, 130)},
     {{}, false, false, {20, 30}, {120, 130}, true}},
    {"positions and the release stay after the frame boundary, drag_done does not",
     {next_frame(), mouse_down(gfx::mouse_left, 20, 30), mouse_up(gfx::mouse_left, 120, 130), next_frame()},
     {{}, false, false, {20, 30}, {120, 130}, false}},
    {"left release before any press",
     {next_frame(), mouse_up(gfx::mouse_left, 50, 60)},
     {{}, false, false, {-1, -1}, {50, 60}, true}},
    {"the last of several presses wins",
     {next_frame(), mouse_down(gfx::mouse_left, 1, 2), mouse_down(gfx::mouse_left, 3, 4)},
     {{}, false, false, {3, 4}}},
    {"right, middle, wheel and extra buttons change nothing",
     {next_frame(), mouse_down(gfx::mouse_right, 1, 1), mouse_up(gfx::mouse_right, 2, 2),
      mouse_down(gfx::mouse_middle, 3, 3), mouse_up(gfx::mouse_middle, 4, 4), mouse_down(gfx::mouse_wheel_up, 5, 5),
      mouse_up(gfx::mouse_wheel_up, 5, 5), mouse_down(gfx::mouse_wheel_down, 6, 6),
      mouse_up(gfx::mouse_wheel_down, 6, 6), mouse_down(gfx::mouse_extra_1, 7, 7), mouse_up(gfx::mouse_extra_2, 8, 8)},
     {}},
    {"other buttons leave an earlier left drag alone",
     {next_frame(), mouse_down(gfx::mouse_left, 10, 11), mouse_up(gfx::mouse_left, 12, 13),
      mouse_down(gfx::mouse_right, 1, 1), mouse_up(gfx::mouse_right, 2, 2)},
     {{}, false, false, {10, 11}, {12, 13}, true}},
    {"begin_frame clears only key_hit and drag_done",
     {next_frame(), key_down(vk_l, true, true), key_down(vk_s, true, true), key_up(vk_s, true, true),
      mouse_down(gfx::mouse_left, 20, 30), mouse_up(gfx::mouse_left, 40, 50), next_frame()},
     {{}, true, true, {20, 30}, {40, 50}, false}},
    // Ids without a table entry: the tables are not touched, in range or out of it,
    // while the event's modifiers are still taken as those of the latest key event.
    {"ids -1, 256 and 1000 go down: no table entry is written",
     {next_frame(), key_down(-1, true, false), key_down(256, true, false), key_down(1000, true, false)},
     {{}, true, false}},
    {"ids -1, 256 and 1000 go up: set flags keep their values",
     {next_frame(), key_down(0), key_down(vk_last), key_up(-1, false, true), key_up(256, false, true),
      key_up(1000, false, true)},
     {{0, vk_last}, false, true}},
    {"mouse ids -1, 256 and 1000 change nothing",
     {next_frame(), mouse_down(-1, 1, 1), mouse_up(-1, 1, 1), mouse_down(256, 2, 2), mouse_up(256, 2, 2),
      mouse_down(1000, 3, 3), mouse_up(1000, 3, 3)},
     {}},
};

class InputStateSequence : public ::testing::TestWithParam<Case> {};

TEST_P(InputStateSequence, LeavesExpectedState) {
    const Case& c = GetParam();
    app::InputState input;
    for (const Step& step : c.steps) {
        // Built for frame steps as well, where it goes unused because begin_frame takes no event.
        gfx::InputEvent event;
        event.id = step.id;
        event.shift = step.shift;
        event.ctrl = step.ctrl;
        event.mouse_pos = {step.x, step.y};
        switch (step.kind) {
        case Step::frame: input.begin_frame(); break;
        case Step::key_down: input.on_key_down(event); break;
        case Step::key_up: input.on_key_up(event); break;
        case Step::mouse_down: input.on_mouse_down(event); break;
        case Step::mouse_up: input.on_mouse_up(event); break;
        }
    }

    std::string stray;
    const std::set<int> hit = ids_set(input.key_hit, stray);
    const Snapshot& want = c.expected;
    // These are EXPECT checks, so one run reports all the members that differ, each with its
    // label.
    EXPECT_EQ(describe(want.hit), describe(hit)) << "key_hit";
    EXPECT_EQ("", stray) << "flags other than 0 and 1";
    EXPECT_EQ(want.shift, input.shift) << "shift";
    EXPECT_EQ(want.ctrl, input.ctrl) << "ctrl";
    EXPECT_EQ(describe(want.press), describe(input.press_pos)) << "press_pos";
    EXPECT_EQ(describe(want.release), describe(input.release_pos)) << "release_pos";
    EXPECT_EQ(want.drag_done, input.drag_done) << "drag_done";
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, and names must be
// unique. Other characters become underscores, and the index in front keeps two descriptions apart
// that would end up alike. The second case becomes 1_press_and_release_in_one_frame.
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) {
        const char ch = *p;
        // isalnum is undefined for negative values, which a plain char can have, hence the cast.
        name += (std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_');
    }
    return std::to_string(info.index) + "_" + name;
}

// The prefix and the generated name form the full test name, as in
// Sequences/InputStateSequence.LeavesExpectedState/0_nothing_delivered, which a filter can select.
// Inserting a case shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Sequences, InputStateSequence, ::testing::ValuesIn(cases), case_name);

}  // namespace
