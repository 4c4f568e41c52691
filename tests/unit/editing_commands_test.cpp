// The editing commands on a loaded document: target size steps, moving and
// resizing the selection, and selecting by dragging on the preview.

#include <gtest/gtest.h>

#include <string>

#include "command_test_support.h"
#include "editor/editor_layout.h"
#include "editor/editor_view.h"
#include "editor/image_document.h"

namespace {

using command_test::ScratchFolder;

// Runs one editing command at a time on a loaded document and compares the selection or target
// size it leaves behind. Tables drive most of the checks, and the document is put back into a
// known state before each command, so a row does not depend on the row before it. The whole-number
// rectangle declared here is a copy of the document's selection that can be compared and printed.
// The rounding test loads a picture of its own, because the fixture's scale of 2 cannot produce
// halves.
struct Selection {
    int left, top, right, bottom;
    bool operator==(const Selection& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// Googletest finds this through the type's own namespace, so it has to stay beside the struct;
// without it a failed comparison would print raw bytes instead of the corners.
std::ostream& operator<<(std::ostream& out, const Selection& s) {
    return out << "(" << s.left << ", " << s.top << ")-(" << s.right << ", " << s.bottom << ")";
}

Selection selection_of(const editor::ImageDocument& document) {
    const base::Rect& r = document.selection();
    return {r.left, r.top, r.right, r.bottom};
}

void select(editor::ImageDocument& document, Selection s) {
    document.set_selection_and_size(base::RectF{static_cast<float>(s.left), static_cast<float>(s.top),
                                                static_cast<float>(s.right), static_cast<float>(s.bottom)},
                                    -1, -1);
    // A failed ASSERT leaves only this helper, not the test that called it, so the row still runs
    // its command and the "test set-up" text tells that failure apart from a wrong result.
    ASSERT_EQ(selection_of(document), s) << "test set-up";
}

class EditingCommands : public ::testing::Test {
protected:
    // The order of these members matters: the document is loaded out of the folder and the view
    // refers to the document, so each must be built after, and destroyed before, the one it
    // depends on.
    ScratchFolder folder;
    // Preview 300 x 200, both scale factors 2.0.
    std::unique_ptr<editor::ImageDocument> document = command_test::load_test_document(folder, 600, 400);
    editor::EditorView view{*document, gfx::Canvas()};
};

TEST_F(EditingCommands, TargetSizeDoublesAndHalvesWithinOneTo64) {
    struct Row {
        int before, after_plus, after_minus;
    };
    // The first and last rows are the limits: shrinking from 1 stays at 1 and growing from 64
    // stays at 64, while the rows between double and halve exactly.
    const Row rows[] = {{1, 2, 1}, {2, 4, 1}, {4, 8, 2}, {8, 16, 4}, {16, 32, 8}, {32, 64, 16}, {64, 64, 32}};
    for (const Row& row : rows) {
        SCOPED_TRACE("target " + std::to_string(row.before));
        const auto set_target = [&](int size) { document->set_selection_and_size({0, 0, -1, -1}, size, size); };

        set_target(row.before);
        document->grow_target();
        EXPECT_EQ(document->target_size(), row.after_plus);
        EXPECT_EQ(document->target_size(), row.after_plus);
        EXPECT_EQ(view.output_image().width(), row.after_plus) << "outputs rebuilt";

        // The start size has to be set again because growing has already changed it: from 8,
        // shrinking straight after the first step would give 16 / 2 = 8 instead of the expected 4.
        set_target(row.before);
        document->shrink_target();
        EXPECT_EQ(document->target_size(), row.after_minus);
        EXPECT_EQ(document->target_size(), row.after_minus);
        EXPECT_EQ(view.output_image().width(), row.after_minus) << "outputs rebuilt";

        EXPECT_EQ(selection_of(*document), (Selection{0, 0, 600, 400})) << "size steps keep the selection";
    }
}

// A coarse step from a right edge of 595 would reach 605, past the 600 pixel width, so nothing
// moves, while a fine step reaches 596 and is taken. Narrowing obeys the same rule: 110 - 10 = 100
// would leave no width and is refused, but 111 - 10 = 101 leaves one pixel.
TEST_F(EditingCommands, ArrowStepsMoveOrResizeOrAreRefusedWhole) {
    enum Command { move, resize };
    struct Row {
        const char* name;
        Selection before;
        Command command;
        bool coarse;
        // These give only the direction; the length of the step is 1 pixel, or 10 when coarse. A
        // resize applies it to the right or bottom edge and leaves the top-left corner where it
        // is.
        int dx, dy;
        Selection after;
    };
    const Selection middle{100, 60, 300, 260};
    const Row rows[] = {
        {"right", middle, move, false, 1, 0, {101, 60, 301, 260}},
        {"ctrl+right", middle, move, true, 1, 0, {110, 60, 310, 260}},
        {"up", middle, move, false, 0, -1, {100, 59, 300, 259}},
        {"ctrl+down", middle, move, true, 0, 1, {100, 70, 300, 270}},
        {"shift+left", middle, resize, false, -1, 0, {100, 60, 299, 260}},
        {"shift+right", middle, resize, false, 1, 0, {100, 60, 301, 260}},
        {"shift+up", middle, resize, false, 0, -1, {100, 60, 300, 259}},
        {"ctrl+shift+down", middle, resize, true, 0, 1, {100, 60, 300, 270}},
        // Not clamped to the picture: a step past the edge is refused whole.
        {"ctrl+right 5 px from the edge", {100, 60, 595, 260}, move, true, 1, 0, {100, 60, 595, 260}},
        {"right 5 px from the edge", {100, 60, 595, 260}, move, false, 1, 0, {101, 60, 596, 260}},
        {"left at the edge", {0, 60, 300, 260}, move, false, -1, 0, {0, 60, 300, 260}},
        {"up at the edge", {100, 0, 300, 260}, move, false, 0, -1, {100, 0, 300, 260}},
        {"ctrl+down 9 px from the edge", {100, 60, 300, 391}, move, true, 0, 1, {100, 60, 300, 391}},
        {"shift+right at the edge", {100, 60, 600, 260}, resize, false, 1, 0, {100, 60, 600, 260}},
        // Never narrower or shorter than one pixel.
        {"shift+left, 1 px wide", {100, 60, 101, 260}, resize, false, -1, 0, {100, 60, 101, 260}},
        {"shift+up, 1 px high", {100, 60, 300, 61}, resize, false, 0, -1, {100, 60, 300, 61}},
        {"ctrl+shift+left, 10 px wide", {100, 60, 110, 260}, resize, true, -1, 0, {100, 60, 110, 260}},
        {"ctrl+shift+left, 11 px wide", {100, 60, 111, 260}, resize, true, -1, 0, {100, 60, 101, 260}},
        {"move a 1 px selection", {0, 0, 1, 1}, move, false, 1, 0, {1, 0, 2, 1}},
        {"move the whole picture", {0, 0, 600, 400}, move, false, 1, 0, {0, 0, 600, 400}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        select(*document, row.before);
        if (row.command == move) {
            document->move_selection(row.coarse, row.dx, row.dy);
        } else {
            document->resize_selection(row.coarse, row.dx, row.dy);
        }
        EXPECT_EQ(selection_of(*document), row.after);
        // No row sets a size, so this is still the size the document had after loading; neither
        // moving nor resizing the selection may alter it.
        EXPECT_EQ(document->target_size(), 32);
    }
}

// The preview starts at window position (10, 10), and one window pixel covers two picture pixels:
// a press at (60, 40) gives (60 - 10) * 2 = 100 and (40 - 10) * 2 = 60. The far edge still counts
// as inside, so a release at 310 selects up to 600, while 311 leaves the selection untouched.
TEST_F(EditingCommands, DragSelectsFromTopLeftToBottomRightInSourcePixels) {
    struct Row {
        const char* name;
        int press_x, press_y, release_x, release_y;
        Selection after;
    };
    // Differs from the result of each accepted drag in the table, so a refused drag cannot be
    // mistaken for one that happened to select the same area.
    const Selection before{50, 50, 70, 70};
    const Row rows[] = {
        {"inside the preview", 60, 40, 160, 140, {100, 60, 300, 260}},
        {"the whole preview", 10, 10, 310, 210, {0, 0, 600, 400}},
        {"ends right of the preview", 10, 10, 311, 100, before},
        {"ends below the preview", 10, 10, 100, 211, before},
        {"bottom-right to top-left", 160, 140, 60, 40, before},
        {"a click", 100, 100, 100, 100, before},
        {"only across", 60, 40, 160, 40, before},
        {"starts left of the preview", 9, 40, 160, 140, before},
        {"starts above the preview", 60, 9, 160, 140, before},
        {"no press seen yet", -1, -1, 160, 140, before},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        select(*document, before);
        document->select_by_drag({row.press_x, row.press_y}, {row.release_x, row.release_y});
        EXPECT_EQ(selection_of(*document), row.after);
    }

    select(*document, before);
    document->select_by_drag({60, 40}, {160, 140});
    EXPECT_EQ(editor::editor_captions(32, 32, 4, document->selection()).selection, "selection: 200x200, (100, 60)");
}

// Both halves are needed to pin the rule down: rounding half to even would turn 2.5 into 2 and
// 252.5 into 252, where 3 and 253 are expected.
TEST(EditingCommandsRounding, DragRoundsHalfUp) {
    ScratchFolder folder;
    // 750 x 500: preview 300 x 200, both scale factors 2.5.
    auto document = command_test::load_test_document(folder, 750, 500);
    // The expected corners below hold only at this scale, so the test stops here if the preview is
    // fitted differently.
    ASSERT_FLOAT_EQ(document->preview().scale_x(), 2.5f);
    ASSERT_FLOAT_EQ(document->preview().scale_y(), 2.5f);

    // 2.5 * (11 - 10) = 2.5 -> 3; 2.5 * (111 - 10) = 252.5 -> 253; 2.5 * (12 - 10) = 5.
    document->select_by_drag({11, 12}, {111, 111});
    EXPECT_EQ(selection_of(*document), (Selection{3, 5, 253, 253}));
}

}  // namespace
