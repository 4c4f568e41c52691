// The core's model on its own: no editor, no display.

#include "core/pixelation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "core/palettes/builtin_palettes.h"
#include "document_test_support.h"

namespace {

core::Pixelation make_pixelation(int width, int height) {
    return core::Pixelation(test_support::make_red_over_blue(width, height));
}

TEST(Pixelation, StartsWithTheWholePictureAtTheInitialSize) {
    const core::Pixelation pixelation = make_pixelation(120, 90);
    EXPECT_EQ(0, pixelation.selection().left);
    EXPECT_EQ(0, pixelation.selection().top);
    EXPECT_EQ(120, pixelation.selection().right);
    EXPECT_EQ(90, pixelation.selection().bottom);
    EXPECT_EQ(32, pixelation.target_size());
    ASSERT_TRUE(pixelation.has_outputs());
    for (int i = 0; i < core::Pixelation::output_count; ++i) {
        EXPECT_EQ(32u << i, FreeImage_GetWidth(pixelation.output(i))) << "output " << i;
    }
}

TEST(Pixelation, SettersRebuildOnlyWhenSomethingChanges) {
    enum Setter { selection, size };
    struct Step {
        const char* name;
        Setter setter;
        base::Rect rect;
        int size;
        bool accepted;
        bool rebuilds;
    };
    const Step steps[] = {
        {"the same selection", selection, {0, 0, 120, 90}, 0, true, false},
        {"a new selection", selection, {10, 10, 50, 50}, 0, true, true},
        {"that selection again", selection, {10, 10, 50, 50}, 0, true, false},
        {"a selection past the right edge", selection, {100, 10, 121, 50}, 0, false, false},
        {"a selection above the top", selection, {10, -1, 50, 50}, 0, false, false},
        {"a reversed selection", selection, {50, 10, 10, 50}, 0, false, false},
        {"the same size", size, {}, 32, true, false},
        {"a new size", size, {}, 8, true, true},
        {"size 0", size, {}, 0, false, false},
        {"size 65", size, {}, 65, false, false},
        {"size 64", size, {}, 64, true, true},
    };
    core::Pixelation pixelation = make_pixelation(120, 90);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::uint64_t version = pixelation.version();
        const FIBITMAP* output = pixelation.output(0);
        const bool accepted =
            step.setter == size ? pixelation.set_target_size(step.size) : pixelation.set_selection(step.rect);
        EXPECT_EQ(step.accepted, accepted);
        EXPECT_EQ(step.rebuilds, version != pixelation.version());
        EXPECT_EQ(step.rebuilds, output != pixelation.output(0));
    }
    EXPECT_EQ(10, pixelation.selection().left);
    EXPECT_EQ(64, pixelation.target_size());
    EXPECT_EQ(64u << 4, FreeImage_GetWidth(pixelation.output(4)));
}

TEST(Pixelation, OutputsAreTheSelectionOnly) {
    // Selecting the red top half gives all-red outputs.
    core::Pixelation pixelation = make_pixelation(64, 64);
    ASSERT_TRUE(pixelation.set_selection({0, 0, 64, 32}));
    ASSERT_TRUE(pixelation.set_target_size(4));
    for (int i = 0; i < core::Pixelation::output_count; ++i) {
        FIBITMAP* output = pixelation.output(i);
        for (unsigned y = 0; y < FreeImage_GetHeight(output); ++y) {
            for (unsigned x = 0; x < FreeImage_GetWidth(output); ++x) {
                const test_support::Bgra c = test_support::pixel_at(output, static_cast<int>(x), static_cast<int>(y));
                ASSERT_EQ(255, c.r) << "output " << i << " at " << x << ", " << y;
                ASSERT_EQ(0, c.b) << "output " << i << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace

namespace {

// Both at once: each part refused on its own, and one rebuild at most.
TEST(Pixelation, SelectionAndSizeTogetherRebuildAtMostOnce) {
    struct Step {
        const char* name;
        std::optional<base::Rect> rect;
        std::optional<int> size;
        base::Rect selection;  // afterwards
        int target;            // afterwards
        int rebuilds;
    };
    const Step steps[] = {
        {"both change", base::Rect{10, 10, 50, 50}, 8, {10, 10, 50, 50}, 8, 1},
        {"neither changes", base::Rect{10, 10, 50, 50}, 8, {10, 10, 50, 50}, 8, 0},
        {"nothing given", std::nullopt, std::nullopt, {10, 10, 50, 50}, 8, 0},
        {"refused rectangle, new size", base::Rect{0, 0, 121, 90}, 4, {10, 10, 50, 50}, 4, 1},
        {"new rectangle, refused size", base::Rect{0, 0, 60, 60}, 65, {0, 0, 60, 60}, 4, 1},
        {"only the size", std::nullopt, 16, {0, 0, 60, 60}, 16, 1},
    };
    core::Pixelation pixelation = make_pixelation(120, 90);
    for (const Step& step : steps) {
        const std::uint64_t before = pixelation.version();
        pixelation.set_selection_and_target_size(step.rect, step.size);
        EXPECT_EQ(step.selection.left, pixelation.selection().left) << step.name;
        EXPECT_EQ(step.selection.top, pixelation.selection().top) << step.name;
        EXPECT_EQ(step.selection.right, pixelation.selection().right) << step.name;
        EXPECT_EQ(step.selection.bottom, pixelation.selection().bottom) << step.name;
        EXPECT_EQ(step.target, pixelation.target_size()) << step.name;
        EXPECT_EQ(static_cast<std::uint64_t>(step.rebuilds), pixelation.version() - before) << step.name;
        EXPECT_EQ(static_cast<unsigned>(step.target), FreeImage_GetWidth(pixelation.output(0))) << step.name;
    }
}

}  // namespace

// The style in one step: a rebuild only when the result changes, the strength
// alone only while a palette is on, adjustments out of range refused whole.
TEST(Pixelation, StyleInOneStepRebuildsAtMostOnce) {
    struct Step {
        const char* name;
        core::ResultStyle style;
        bool accepted;
        bool rebuilds;
    };
    core::ResultStyle dominant;
    dominant.method = core::Method::dominant;
    core::ResultStyle kept_and_brighter = dominant;
    kept_and_brighter.shape = core::Shape::keep;
    kept_and_brighter.colours.brightness = 20;
    core::ResultStyle weaker = kept_and_brighter;
    weaker.dither_strength = 40;
    core::ResultStyle too_bright = weaker;
    too_bright.colours.brightness = 101;
    core::ResultStyle over_full = weaker;
    over_full.dither_strength = 130;
    const Step steps[] = {
        {"the default style", {}, true, false},
        {"another method", dominant, true, true},
        {"shape and brightness together", kept_and_brighter, true, true},
        {"the strength alone, no palette", weaker, true, false},
        {"brightness out of range", too_bright, false, false},
        {"a strength over 100 %, clamped", over_full, true, false},
    };
    core::Pixelation pixelation = make_pixelation(120, 90);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::uint64_t version = pixelation.version();
        const core::ResultStyle before = pixelation.style();
        EXPECT_EQ(pixelation.set_style(step.style), step.accepted);
        EXPECT_EQ(pixelation.version(), version + (step.rebuilds ? 1 : 0));
        if (!step.accepted) {
            EXPECT_TRUE(pixelation.style() == before);
        }
    }
    EXPECT_EQ(pixelation.dither_strength(), core::max_dither_strength);
    EXPECT_EQ(pixelation.shape(), core::Shape::keep);
    EXPECT_EQ(pixelation.colour_adjustments().brightness, 20);

    // With a palette on, the strength alone is a rebuild.
    pixelation.set_palette(core::builtin_palettes()[1]);
    const std::uint64_t version = pixelation.version();
    EXPECT_TRUE(pixelation.set_style(weaker));
    EXPECT_EQ(pixelation.version(), version + 1);
}
