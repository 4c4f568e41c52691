// The editor view pulls: after any command, what it shows is the document's
// current output 0, without the command telling it anything.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/input_state.h"
#include "command_test_support.h"
#include "document_test_support.h"
#include "editor/display_image.h"
#include "editor/editor_view.h"
#include "gfx/key_codes.h"

namespace {

namespace keys = gfx::keys;
using command_test::ScratchFolder;
using command_test::ScriptedDialogs;

// The first pixel where the view's image and output 0's display pixels differ, or "".
std::string difference_from_output0(editor::EditorView& view) {
    // The expected pixels are made from the output by the display conversion, so the comparison is
    // between two images in display form and not between a display image and a bitmap.
    const gfx::Image expected_image =
        editor::display_image_from_bitmap(view.document().pixelation().output(0), gfx::Canvas());
    const base::PixelBuffer& expected = expected_image.pixels();
    const base::PixelBuffer& shown = view.output_image().pixels();
    // Sizes are compared before pixels because the loops below use the shown image's bounds to
    // read both buffers; a smaller expected image would otherwise be read past its end.
    if (shown.width() != expected.width() || shown.height() != expected.height()) {
        return "shows " + std::to_string(shown.width()) + "x" + std::to_string(shown.height()) + ", output 0 is " +
               std::to_string(expected.width()) + "x" + std::to_string(expected.height());
    }
    // One byte count serves both buffers below, which holds only when the formats match.
    if (shown.format() != expected.format()) return "pixel formats differ";
    const int bytes = base::bytes_per_pixel(shown.format());
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (std::memcmp(shown.row(y) + x * bytes, expected.row(y) + x * bytes, bytes) != 0) {
                return "pixel " + std::to_string(x) + ", " + std::to_string(y) + " differs";
            }
        }
    }
    return "";
}

// Rows are filled by position, so the order of the fields is part of the table: the two flags
// after the keys are shift and ctrl, then drag. Trailing fields left out keep their defaults.
struct CommandRow {
    const char* name;
    std::vector<int> keys;
    bool shift = false;
    bool ctrl = false;
    bool drag = false;
    // Whether the command replaces the outputs (the zoom only changes the view).
    bool rebuilds = true;
};

// The rows share one application and build on each other, so their order matters. P twice and
// shift+P once leave a palette chosen for the two "with a palette" rows, and the second shift+P
// returns to none. A row inserted between them can change what the later ones test.
TEST(EditorView, ShowsTheCurrentOutputAfterEveryCommand) {
    ScratchFolder folder;
    ScriptedDialogs dialog;
    app::Application application;
    // 600 x 400: the preview is (10, 10)-(310, 210), two picture pixels per window pixel.
    application.set_document(command_test::load_test_document(folder, 600, 400));
    // Kept as a reference through the whole loop, which is valid only while the application keeps
    // the same view; the pointer check after each update guards that.
    editor::EditorView& view = *application.editor_view();
    ASSERT_EQ(difference_from_output0(view), "") << "after loading";

    const CommandRow rows[] = {
        {"drag", {}, false, false, true},
        {"right", {keys::right}},
        {"down", {keys::down}},
        {"ctrl+left", {keys::left}, false, true},
        {"up", {keys::up}},
        {"shift+right", {keys::right}, true},
        {"shift+down", {keys::down}, true},
        {"ctrl+shift+left", {keys::left}, true, true},
        {"shift+up", {keys::up}, true},
        {"minus", {keys::keypad_minus}},
        {"plus", {keys::keypad_plus}},
        {"main minus", {keys::main_minus}},
        {"zoom in", {keys::keypad_multiply}, false, false, false, false},
        {"zoom out", {keys::keypad_divide}, false, false, false, false},
        {"P", {keys::p}},
        {"D", {keys::d}},
        {"P and D in one frame", {keys::p, keys::d}},
        {"shift+P", {keys::p}, true},
        {"plus with a palette", {keys::keypad_plus}},
        {"right with a palette", {keys::right}},
        {"shift+P back to off", {keys::p}, true},
        {"plus", {keys::main_equals_plus}},
    };
    for (const CommandRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::uint64_t before = view.document().pixelation().version();
        // A fresh input for each row, so that no key or drag from the previous command is still
        // set.
        app::InputState input;
        for (const int key : row.keys) input.key_hit[key] = 1;
        input.shift = row.shift;
        input.ctrl = row.ctrl;
        if (row.drag) {
            // In picture pixels this selects (100, 60) to (480, 340), which leaves room on each
            // side for the arrow rows that follow.
            input.press_pos = {60, 40};
            input.release_pos = {250, 180};
            input.drag_done = true;
        }
        application.update(input);
        ASSERT_EQ(application.editor_view(), &view) << "the view was replaced";
        // Guards against a row that proves nothing: if a command were refused, the view would
        // still match the unchanged output and the comparison below would pass.
        EXPECT_EQ(row.rebuilds, view.document().pixelation().version() != before) << "test set-up: outputs";
        EXPECT_EQ(difference_from_output0(view), "");
        test_support::expect_zoomed_image_shows_output(view);
    }
}

// L gives the new picture a view of its own, showing its preview and outputs.
TEST(EditorView, ANewPictureGetsAViewOfItsOwn) {
    ScratchFolder folder;
    ScriptedDialogs dialog;
    app::Application application;
    application.set_document(command_test::load_test_document(folder, 600, 400, "a.png"));

    command_test::write_test_picture(folder.file("b.png"), 90, 60);
    // The answers are queued before the update, because the question, the choice of file and the
    // loading all happen inside that one call.
    dialog.yes_no_answers.push_back(true);
    dialog.open_answers.push_back(folder.file("b.png"));
    app::InputState load;
    load.key_hit[keys::l] = 1;
    application.update(load);

    ASSERT_NE(application.document(), nullptr);
    ASSERT_EQ(application.document()->pixelation().picture_width(), 90);
    // Asked for again after loading, since the view from before belonged to the previous picture.
    editor::EditorView& view = *application.editor_view();
    EXPECT_EQ(&view.document(), application.document());
    EXPECT_EQ(difference_from_output0(view), "");
    // The picture's own width, although the 600 x 400 picture before it was previewed 300 wide, so
    // an image left over from that picture would be noticed.
    EXPECT_EQ(view.source_image().width(), 90) << "the new picture's preview";
}

}  // namespace
