// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z: the output settings' history of each picture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application.h"
#include "app/input_state.h"
#include "command_test_support.h"
#include "core/output_settings.h"
#include "core/palettes/builtin_palettes.h"
#include "gfx/key_codes.h"

namespace {

using command_test::ScratchFolder;
using command_test::ScriptedDialogs;
namespace keys = gfx::keys;

// One frame's keys with the modifiers held.
struct Frame {
    const char* name;
    std::vector<int> hit;
    bool ctrl = false;
    bool shift = false;
    // The state the settings are in afterwards: an index into the states seen
    // so far, or `fresh` for a state not seen before.
    int state = 0;
};
constexpr int fresh = -1;

class UndoRedo : public ::testing::Test {
protected:
    void SetUp() override { app.set_document(command_test::load_test_document(folder, 300, 200, "a.png")); }

    void press(const Frame& frame) {
        app::InputState input;
        for (int key : frame.hit) input.key_hit[static_cast<std::size_t>(key)] = 1;
        input.ctrl = frame.ctrl;
        input.shift = frame.shift;
        app.update(input);
    }

    core::OutputSettings settings() const { return app.document()->capture(); }

    // Plays `frames`, checking after each that the settings are in the state it names.
    void play(const std::vector<Frame>& frames) {
        std::vector<core::OutputSettings> seen{settings()};
        for (const Frame& frame : frames) {
            SCOPED_TRACE(frame.name);
            press(frame);
            if (frame.state == fresh) {
                for (const core::OutputSettings& old : seen) EXPECT_NE(settings(), old) << "not a new state";
                seen.push_back(settings());
            } else {
                ASSERT_LT(static_cast<std::size_t>(frame.state), seen.size());
                EXPECT_EQ(settings(), seen[static_cast<std::size_t>(frame.state)]);
            }
            // P, D and the setting keys go on from what the picture shows.
            EXPECT_TRUE(app.palettes.palette() == app.document()->pixelation().palette());
            EXPECT_EQ(app.palettes.dither(), app.document()->pixelation().dither());
            EXPECT_TRUE(app.style == app.document()->pixelation().style());
        }
    }

    ScratchFolder folder;
    ScriptedDialogs dialog;
    app::Application app;
};

TEST_F(UndoRedo, EveryKindOfChangeIsUndoneAndRedone) {
    play({
        {"grow", {keys::keypad_plus}, false, false, fresh},  // 1
        {"move", {keys::left}, false, false, 1},             // at the left edge: no change
        {"resize", {keys::left}, false, true, fresh},        // 2
        {"move", {keys::right}, false, false, fresh},        // 3
        {"palette", {keys::p}, false, false, fresh},         // 4
        {"dither", {keys::d}, false, false, fresh},          // 5
        {"zoom is not a step", {keys::keypad_multiply}, false, false, 5},
        {"undo dither", {keys::z}, true, false, 4},
        {"undo palette", {keys::z}, true, false, 3},
        {"redo with Ctrl+Y", {keys::y}, true, false, 4},
        {"redo with Ctrl+Shift+Z", {keys::z}, true, true, 5},
        {"nothing to redo", {keys::y}, true, false, 5},
        {"undo", {keys::z}, true, false, 4},
        {"undo", {keys::z}, true, false, 3},
        {"undo", {keys::z}, true, false, 2},
        {"undo", {keys::z}, true, false, 1},
        {"undo", {keys::z}, true, false, 0},
        {"nothing to undo", {keys::z}, true, false, 0},
        {"Y alone does nothing", {keys::y}, false, false, 0},
        {"redo", {keys::y}, true, false, 1},
        {"a change after an undo", {keys::keypad_minus}, false, false, 0},
        {"the steps forward are gone", {keys::y}, true, false, 0},
        {"undo the shrink", {keys::z}, true, false, 1},
        {"Shift+P", {keys::p}, false, true, fresh},
        {"undo Shift+P", {keys::z}, true, false, 1},
    });
    EXPECT_EQ(app.document()->zoom(), editor::ImageDocument::initial_zoom + 1) << "the zoom was undone";
}

// A step in the middle of the palette list: the next P after an undo goes on
// from the palette shown, not from the one undone.
TEST_F(UndoRedo, PaletteKeysGoOnFromTheUndonePalette) {
    play({{"P", {keys::p}, false, false, fresh},
          {"P", {keys::p}, false, false, fresh},
          {"undo", {keys::z}, true, false, 1},
          {"P again", {keys::p}, false, false, 2}});
    EXPECT_TRUE(app.document()->pixelation().palette() == core::builtin_palettes()[1]);
}

// The method, shape, colour and strength keys are steps too; after an undo
// the next M goes on from the method shown, not from the one undone.
TEST_F(UndoRedo, SettingKeysAreStepsAndGoOnFromTheUndoneSetting) {
    play({
        {"grow", {keys::keypad_plus}, false, false, fresh},       // 1
        {"method", {keys::m}, false, false, fresh},               // 2
        {"shape", {keys::k}, false, false, fresh},                // 3
        {"brightness", {keys::b}, false, false, fresh},           // 4
        {"strength", {keys::left_bracket}, false, false, fresh},  // 5
        {"undo strength", {keys::z}, true, false, 4},
        {"undo brightness", {keys::z}, true, false, 3},
        {"undo shape", {keys::z}, true, false, 2},
        {"undo method", {keys::z}, true, false, 1},
        {"M again", {keys::m}, false, false, 2},
        {"undo M", {keys::z}, true, false, 1},
        {"undo the growth", {keys::z}, true, false, 0},
    });
}

TEST_F(UndoRedo, KeepsAtLeastAHundredSteps) {
    const core::OutputSettings start = settings();
    constexpr int steps = 150;
    for (int i = 0; i < steps; ++i) press({"shrink", {keys::up}, false, true, fresh});
    for (int i = 0; i < steps; ++i) press({"undo", {keys::z}, true, false, 0});
    EXPECT_EQ(settings(), start);
}

// A new picture starts a history of its own, with the palette it opens with.
TEST_F(UndoRedo, ANewPictureStartsANewHistory) {
    press({"P", {keys::p}, false, false, fresh});
    command_test::write_test_picture(folder.file("b.png"), 120, 90);
    dialog.yes_no_answers.push_back(true);
    dialog.open_answers.push_back(folder.file("b.png"));
    press({"L", {keys::l}, false, false, 0});
    ASSERT_EQ(app.document()->picture_path(), folder.file("b.png"));
    const core::OutputSettings opened = settings();
    ASSERT_TRUE(opened.palette.has_value());
    press({"undo", {keys::z}, true, false, 0});
    EXPECT_EQ(settings(), opened);
}

// Undo puts back every setting at once: one rebuild, and none when nothing differs.
TEST_F(UndoRedo, RestoreRebuildsOnceAtMost) {
    editor::ImageDocument& document = *app.document();
    const core::OutputSettings start = document.capture();
    core::OutputSettings changed = start;
    changed.selection = {10, 20, 110, 120};
    changed.target_size = 8;
    changed.palette = core::builtin_palettes()[0];
    changed.dither = core::Dither::floyd_steinberg;
    const auto version = document.pixelation().version();
    document.restore(changed);
    EXPECT_EQ(document.pixelation().version(), version + 1);
    EXPECT_EQ(document.capture(), changed);
    document.restore(changed);
    EXPECT_EQ(document.pixelation().version(), version + 1);
    document.restore(start);
    EXPECT_EQ(document.pixelation().version(), version + 2);
    EXPECT_EQ(document.capture(), start);
}

}  // namespace
