// Where the editor view puts the results and captions, and what the captions say.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/reduction/preview_fit.h"
#include "editor/editor_layout.h"
#include "editor/preview_mapping.h"

namespace {

// Checks where the editor's results and captions are placed, what the captions say, and how
// positions are carried between the window and the picture. The functions are given plain numbers,
// so no picture is loaded and no view is built. Expected positions are written out as literals and
// mostly go through the `same` comparisons, which use the text functions to describe a mismatch.
// Equality is exact except where dividing by a scale of 2.5 gives values a float cannot hold.
std::string text(const base::RectF& r) {
    std::ostringstream out;
    out << "(left " << r.left << ", top " << r.top << ", right " << r.right << ", bottom " << r.bottom << ")";
    return out.str();
}

std::string text(const base::PointF& p) {
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ")";
    return out.str();
}

// Exact is the default, so that a position drifting off the pixel grid by a tiny fraction fails;
// the looser comparison has to be asked for.
enum class Match { exact, up_to_rounding };

// Compares both rectangles, printing both when they differ.
testing::AssertionResult same(const base::RectF& expected, const base::RectF& actual, Match match = Match::exact) {
    using Float = testing::internal::FloatingPoint<float>;
    const float e[] = {expected.left, expected.top, expected.right, expected.bottom};
    const float a[] = {actual.left, actual.top, actual.right, actual.bottom};
    for (int i = 0; i < 4; ++i) {
        // AlmostEquals is the comparison behind EXPECT_FLOAT_EQ: it accepts a distance of up to
        // four representable floats, so the tolerance grows with the size of the numbers.
        const bool equal = match == Match::exact ? e[i] == a[i] : Float(e[i]).AlmostEquals(Float(a[i]));
        if (!equal) {
            return testing::AssertionFailure() << "expected " << text(expected) << ", actual " << text(actual);
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult same(const base::PointF& expected, const base::PointF& actual) {
    if (expected.x == actual.x && expected.y == actual.y) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "expected " << text(expected) << ", actual " << text(actual);
}

// The true-size result is centred on y 350 and the zoomed one on y 300, each caption 15 below its
// image. For 32 pixels at factor 4 the zoomed image is 128 high: 300 + 64 = 364, 364 - 128 = 236,
// and the caption is at 379. With an odd height of 1 the half is 0, so the true-size image runs
// from 350 to 349.
TEST(EditorLayout, PlacesResultsAndCaptions) {
    struct Row {
        const char* name;
        // The factor is the multiplier itself, not the zoom index in the row names: index 2 goes
        // with factor 4, and index 4 with factor 16.
        int width, height, zoom_factor;
        float preview_height;
        // In the result rectangles the top holds the larger y and the bottom the smaller one, the
        // reverse of the preview rectangle passed in, so swapping them to look tidy would break
        // the comparison.
        base::RectF true_size;
        base::PointF size_caption;
        base::RectF zoomed;
        base::PointF zoom_caption;
        // Follows the preview's bottom edge, 15 below it, and keeps fractions: 10 + 183.5 + 15 =
        // 208.5.
        base::PointF selection_caption;
    };
    const Row rows[] = {
        {"defaults: 32x32, zoom index 2",
         32,
         32,
         4,
         300.0f,
         {30, 366, 62, 334},
         {30, 381},
         {350, 364, 478, 236},
         {350, 379},
         {10, 325}},
        {"1x1, zoom index 0",
         1,
         1,
         1,
         150.0f,
         {30, 350, 31, 349},
         {30, 365},
         {350, 300, 351, 299},
         {350, 315},
         {10, 175}},
        {"64x64, zoom index 4: past the window's edges",
         64,
         64,
         16,
         300.0f,
         {30, 382, 94, 318},
         {30, 397},
         {350, 812, 1374, -212},
         {350, 827},
         {10, 325}},
        {"64x64, zoom index 2",
         64,
         64,
         4,
         200.0f,
         {30, 382, 94, 318},
         {30, 397},
         {350, 428, 606, 172},
         {350, 443},
         {10, 225}},
        {"odd height: halving drops the remainder",
         1,
         1,
         2,
         183.5f,
         {30, 350, 31, 349},
         {30, 365},
         {350, 301, 352, 299},
         {350, 316},
         {10, 208.5f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const editor::EditorLayout layout = editor::editor_layout(
            row.width, row.height, row.zoom_factor, base::RectF{10.0f, 10.0f, 310.0f, 10.0f + row.preview_height});
        // Whole numbers: the results lie exactly on the pixel grid.
        EXPECT_TRUE(same(row.true_size, layout.true_size_rect));
        EXPECT_TRUE(same(row.size_caption, layout.size_caption));
        EXPECT_TRUE(same(row.zoomed, layout.zoomed_rect));
        EXPECT_TRUE(same(row.zoom_caption, layout.zoom_caption));
        EXPECT_TRUE(same(row.selection_caption, layout.selection_caption));
    }
}

// The zoom caption gives the factor and then the enlarged size, 32 * 4 = 128. The selection
// caption gives width and height first, 300 - 100 = 200 and 250 - 50 = 200, and only then the
// top-left corner.
TEST(EditorLayout, CaptionTexts) {
    const editor::EditorCaptions defaults = editor::editor_captions(32, 32, 4, base::Rect{100, 50, 300, 250});
    EXPECT_EQ(defaults.size, "32x32");
    EXPECT_EQ(defaults.zoom, "x4 (128x128)");
    EXPECT_EQ(defaults.selection, "selection: 200x200, (100, 50)");

    const editor::EditorCaptions smallest = editor::editor_captions(1, 1, 1, base::Rect{0, 0, 1, 1});
    EXPECT_EQ(smallest.size, "1x1");
    EXPECT_EQ(smallest.zoom, "x1 (1x1)");
    EXPECT_EQ(smallest.selection, "selection: 1x1, (0, 0)");

    EXPECT_EQ(editor::editor_captions(64, 64, 16, base::Rect{0, 0, 6000, 4000}).zoom, "x16 (1024x1024)");
}

// Going to the window divides by the scale and adds the preview's offset of 10, so a picture x of
// 100 at scale 2 lands on 100 / 2 + 10 = 60.
TEST(PreviewMapping, SelectionOutlineOnThePreview) {
    // A 600 x 400 picture: preview (10, 10)-(310, 210), scale 2.
    const editor::PreviewMapping landscape(core::fit_preview(600, 400));
    EXPECT_TRUE(same(base::RectF{10, 10, 310, 210}, landscape.to_window({0, 0, 600, 400})));
    EXPECT_TRUE(same(base::RectF{60, 40, 160, 140}, landscape.to_window({100, 60, 300, 260})));
    // Not rounded to pixels: a 750-wide picture at scale 2.5.
    const editor::PreviewMapping wide(core::fit_preview(750, 500));
    // 3 / 2.5 + 10 = 11.2 and 253 / 2.5 + 10 = 111.2 have no exact float form, so this comparison
    // allows for rounding.
    EXPECT_TRUE(same(base::RectF{11.2f, 12, 111.2f, 111.2f}, wide.to_window({3, 5, 253, 253}), Match::up_to_rounding));
}

TEST(PreviewMapping, WindowToPictureAndBack) {
    const editor::PreviewMapping mapping(core::fit_preview(750, 500));
    const base::PointF corner = mapping.to_picture({10, 10});
    // Exact equality is meant here: the preview's corner must map to zero itself, not to a small
    // remainder.
    EXPECT_EQ(corner.x, 0.0f);
    EXPECT_EQ(corner.y, 0.0f);
    // 2.5 * (111 - 10) = 252.5: not rounded here; the drag rounds.
    const base::PointF inside = mapping.to_picture({111, 12});
    EXPECT_FLOAT_EQ(inside.x, 252.5f);
    EXPECT_FLOAT_EQ(inside.y, 5.0f);
    // Back to where it came from.
    const base::RectF back = mapping.to_window({0, 5, 250, 250});
    EXPECT_FLOAT_EQ(back.left, 10.0f);
    EXPECT_FLOAT_EQ(back.top, 12.0f);
    EXPECT_FLOAT_EQ(back.right, 110.0f);
}

}  // namespace
