// A load that outlasts Application::load_beside_loop_after goes on beside the
// frame loop: the input of its frames waits for its end and then acts, Escape
// ends the program at once, and its end is what open_picture's would be.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/input_state.h"
#include "command_test_support.h"
#include "gfx/key_codes.h"
#include "messages/messages.h"
#include "test_files.h"

namespace {

using command_test::ScratchFolder;
using command_test::ScriptedDialogs;

// Big enough that its load is still going when open_picture returns at once.
constexpr int long_width = 3000;
constexpr int long_height = 2000;

app::InputState keys(std::initializer_list<int> hit) {
    app::InputState input;
    for (int key : hit) input.key_hit[key] = 1;
    return input;
}

// update() frame after frame until the load has ended; true when every frame
// of the load kept the input and showed no dialog.
bool run_until_loaded(app::Application& app, app::InputState& input, const ScriptedDialogs& dialog) {
    bool kept = true;
    while (app.loading()) {
        const std::size_t dialogs_before = dialog.log.size();
        app.update(input);
        if (app.loading()) kept = kept && app.input_kept() && dialog.log.size() == dialogs_before;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return kept;
}

class LoadBesideLoop : public testing::Test {
protected:
    void SetUp() override {
        app_.load_beside_loop_after = std::chrono::milliseconds(0);
        long_picture_ = folder_.file("long.png");
        command_test::write_test_picture(long_picture_, long_width, long_height);
    }

    ScratchFolder folder_;
    ScriptedDialogs dialog_;
    app::Application app_;
    std::string long_picture_;
};

TEST_F(LoadBesideLoop, KeysHitDuringTheLoadActOnThePictureOnceItHasLoaded) {
    app_.open_picture(long_picture_);
    ASSERT_TRUE(app_.loading());
    EXPECT_EQ(app_.document(), nullptr);

    app::InputState input = keys({gfx::keys::keypad_plus});
    EXPECT_TRUE(run_until_loaded(app_, input, dialog_));
    ASSERT_NE(app_.document(), nullptr);
    EXPECT_EQ(app_.document()->pixelation().picture_width(), long_width);
    // What + does right after the same picture has loaded at once.
    app::Application at_once;
    at_once.load_beside_loop_after = std::chrono::milliseconds(10000);
    at_once.open_picture(long_picture_);
    ASSERT_NE(at_once.document(), nullptr);
    app::InputState plus = keys({gfx::keys::keypad_plus});
    at_once.update(plus);
    ASSERT_NE(at_once.document()->target_size(), core::Pixelation::initial_target_size);
    EXPECT_EQ(app_.document()->target_size(), at_once.document()->target_size())
        << "the + hit during the load was lost or not acted on";
    EXPECT_FALSE(app_.quit);
    EXPECT_TRUE(dialog_.log.empty());
}

TEST_F(LoadBesideLoop, EscapeEndsTheProgramAtOnceAndKeepsThePictureItHad) {
    const std::string small = folder_.file("small.png");
    command_test::write_test_picture(small, 60, 40);
    app_.load_beside_loop_after = std::chrono::milliseconds(10000);
    app_.open_picture(small);
    ASSERT_NE(app_.document(), nullptr);
    const editor::ImageDocument* loaded = app_.document();

    app_.load_beside_loop_after = std::chrono::milliseconds(0);
    app_.open_picture(long_picture_);
    ASSERT_TRUE(app_.loading());
    app::InputState input = keys({gfx::keys::escape, gfx::keys::keypad_plus});
    app_.update(input);
    EXPECT_TRUE(app_.quit);
    EXPECT_FALSE(app_.loading()) << "the load's thread was not stopped and joined";
    EXPECT_EQ(app_.document(), loaded);
    EXPECT_EQ(app_.document()->target_size(), core::Pixelation::initial_target_size) << "+ acted after Escape";
    EXPECT_TRUE(dialog_.log.empty()) << "a stopped load is no failure to show";
}

TEST_F(LoadBesideLoop, ADamagedPictureShowsItsBoxWhenTheLoadEndsAndKeepsThePictureItHad) {
    const std::string small = folder_.file("small.png");
    command_test::write_test_picture(small, 60, 40);
    app_.load_beside_loop_after = std::chrono::milliseconds(10000);
    app_.open_picture(small);
    const editor::ImageDocument* loaded = app_.document();
    ASSERT_NE(loaded, nullptr);

    // Bytes changed in the middle of the pixel data: the decode fails there.
    std::vector<std::uint8_t> bytes = test_files::read_bytes(long_picture_);
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] ^= 0x5A;
    const std::string damaged = folder_.file("damaged.png");
    test_files::write_bytes(damaged, bytes);

    app_.load_beside_loop_after = std::chrono::milliseconds(0);
    app_.open_picture(damaged);
    ASSERT_TRUE(app_.loading());
    app::InputState input;
    EXPECT_TRUE(run_until_loaded(app_, input, dialog_));
    EXPECT_EQ(app_.document(), loaded);
    ASSERT_EQ(dialog_.errors.size(), 1u);
    EXPECT_EQ(dialog_.errors[0].caption, messages::load_failed_caption);
    EXPECT_EQ(dialog_.errors[0].text,
              messages::load_failure_text(damaged, core::LoadFailure{core::LoadFailureKind::damaged}));
}

}  // namespace
