#include <gtest/gtest.h>

#include "document_test_support.h"

namespace {

struct SelectionCase {
    const char* name;
    base::RectF rect;
    int width;
    int height;
    base::Rect selection;  // expected afterwards
    int target;
};

// Every case starts from selection (10, 20, 30, 40) at target 8 x 8 on a
// 640 x 480 picture, so that a refused value is seen to stay.
constexpr base::Rect start_selection{10, 20, 30, 40};
constexpr int start_target = 8;

bool same(const base::Rect& a, const base::Rect& b) { return a == b; }

TEST(SetSelectionAndSize, AppliesWhatPassesAndRebuildsOnlyOnChange) {
    const base::RectF none{0.0f, 0.0f, -1.0f, -1.0f};
    const base::RectF start{10, 20, 30, 40};
    const SelectionCase cases[] = {
        {"whole picture", {0, 0, 640, 480}, -1, -1, {0, 0, 640, 480}, 8},
        {"inside", {100, 50, 300, 250}, -1, -1, {100, 50, 300, 250}, 8},
        {"touching the right and bottom edges", {600, 470, 640, 480}, -1, -1, {600, 470, 640, 480}, 8},
        {"one pixel", {639, 479, 640, 480}, -1, -1, {639, 479, 640, 480}, 8},
        {"rounded as floor(v + 0.5)", {0.4f, 0.5f, 99.5f, 100.49f}, -1, -1, {0, 1, 100, 100}, 8},
        {"the same selection again", start, -1, -1, start_selection, 8},
        {"wider than the picture", {0, 0, 641, 480}, -1, -1, start_selection, 8},
        {"left of the picture", {-1, 0, 10, 10}, -1, -1, start_selection, 8},
        {"taller than the picture", {0, 0, 640, 481}, -1, -1, start_selection, 8},
        {"empty across", {5, 5, 5, 10}, -1, -1, start_selection, 8},
        {"empty down", {5, 5, 10, 5}, -1, -1, start_selection, 8},
        {"reversed", {10, 10, 5, 20}, -1, -1, start_selection, 8},
        {"size only", none, 16, 16, start_selection, 16},
        {"the same size again", none, 8, 8, start_selection, 8},
        {"largest size", none, 64, 64, start_selection, 64},
        {"smallest size", none, 1, 1, start_selection, 1},
        {"size 65", none, 65, 65, start_selection, 8},
        {"size 0", none, 0, 0, start_selection, 8},
        {"size -1", none, -1, -1, start_selection, 8},
        {"width and height differ: the result stays square", none, 16, 4, start_selection, 8},
        {"refused rectangle, valid size", {0, 0, 641, 480}, 4, 4, start_selection, 4},
        {"passing rectangle and size", {100, 50, 300, 250}, 2, 2, {100, 50, 300, 250}, 2},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        editor::ImageDocument document;
        test_support::adopt_picture(document, test_support::make_red_over_blue(640, 480));
        editor::EditorView view(document, gfx::Canvas());
        document.set_selection_and_size(start, start_target, start_target);
        const std::uint64_t previous_version = document.pixelation().version();
        const FIBITMAP* previous_output = document.pixelation().output(0);

        document.set_selection_and_size(c.rect, c.width, c.height);

        EXPECT_EQ(c.selection.left, document.selection().left);
        EXPECT_EQ(c.selection.top, document.selection().top);
        EXPECT_EQ(c.selection.right, document.selection().right);
        EXPECT_EQ(c.selection.bottom, document.selection().bottom);
        EXPECT_EQ(c.target, document.target_size());
        // Rebuilt exactly when something changed: the outputs and their
        // version are replaced together, and the display image follows.
        const bool changed = !same(c.selection, start_selection) || c.target != start_target;
        ASSERT_NE(nullptr, document.pixelation().output(0));
        EXPECT_EQ(changed, previous_version != document.pixelation().version());
        EXPECT_EQ(changed, previous_output != document.pixelation().output(0));
        EXPECT_EQ(static_cast<unsigned>(c.target), FreeImage_GetWidth(document.pixelation().output(0)));
        EXPECT_EQ(static_cast<unsigned>(c.target), FreeImage_GetHeight(document.pixelation().output(0)));
        EXPECT_EQ(c.target, view.output_image().width());
    }
}

TEST(SetSelectionAndSize, WholePicturePassesForEverySize) {
    const int sizes[][2] = {{49, 30}, {1, 1}, {1000, 1}, {1, 1000}, {333, 500}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1] << " picture");
        editor::ImageDocument document;
        test_support::adopt_picture(document, test_support::make_red_over_blue(size[0], size[1]));
        EXPECT_EQ(0, document.selection().left);
        EXPECT_EQ(0, document.selection().top);
        EXPECT_EQ(size[0], document.selection().right);
        EXPECT_EQ(size[1], document.selection().bottom);
    }
}

}  // namespace
