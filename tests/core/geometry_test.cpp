// base::Rect's comparison and the one "fits in the picture" test, which the
// selection (core::Pixelation), the editor's requested rectangle, the box
// reduction and the graphics layer's image parts all use.

#include "base/geometry.h"

#include <gtest/gtest.h>

#include <FreeImage.h>

#include <limits>
#include <string>

#include "core/free_image_bitmap.h"
#include "core/pixelation.h"

namespace {

std::string describe(const base::Rect& r) {
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}

TEST(Rect, EqualWhenAllFourEdgesAre) {
    const base::Rect rect{1, 2, 3, 4};
    EXPECT_TRUE(rect == (base::Rect{1, 2, 3, 4}));
    EXPECT_FALSE(rect != (base::Rect{1, 2, 3, 4}));
    for (const base::Rect& other : {base::Rect{0, 2, 3, 4}, base::Rect{1, 0, 3, 4}, base::Rect{1, 2, 0, 4},
                                    base::Rect{1, 2, 3, 0}, base::Rect{2, 1, 4, 3}}) {
        EXPECT_FALSE(rect == other) << describe(other);
        EXPECT_TRUE(rect != other) << describe(other);
    }
    EXPECT_TRUE(base::Rect{} == (base::Rect{0, 0, 0, 0}));
}

struct FitRow {
    base::Rect rect;
    bool fits;
};

// A picture of 6 x 4 pixels.
constexpr int picture_width = 6;
constexpr int picture_height = 4;

const FitRow fit_rows[] = {
    {{0, 0, 6, 4}, true},    // the whole picture, touching every edge
    {{1, 1, 2, 2}, true},    // one pixel
    {{5, 3, 6, 4}, true},    // the last pixel
    {{0, 0, 0, 4}, false},   // no width
    {{0, 2, 6, 2}, false},   // no height
    {{3, 0, 2, 4}, false},   // right of its right edge
    {{0, 3, 6, 1}, false},   // below its bottom edge
    {{-1, 0, 6, 4}, false},  // left of the picture
    {{0, -1, 6, 4}, false},  // above it
    {{0, 0, 7, 4}, false},   // beyond its right edge
    {{0, 0, 6, 5}, false},   // beyond its bottom edge
    {{6, 4, 7, 5}, false},   // wholly outside
    {{std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::max(), 4}, false},
};

TEST(FitsIn, NotEmptyAndInsideThePicture) {
    for (const FitRow& row : fit_rows) {
        EXPECT_EQ(row.fits, base::fits_in(row.rect, picture_width, picture_height)) << describe(row.rect);
        // The same answer for the same rectangle in floating point.
        const base::RectF as_float{static_cast<float>(row.rect.left), static_cast<float>(row.rect.top),
                                   static_cast<float>(row.rect.right), static_cast<float>(row.rect.bottom)};
        EXPECT_EQ(row.fits,
                  base::fits_in(as_float, static_cast<float>(picture_width), static_cast<float>(picture_height)))
            << describe(row.rect);
    }
}

TEST(FitsIn, FloatingPointRectanglesAreCheckedAsGiven) {
    EXPECT_TRUE(base::fits_in(base::RectF{0.25f, 0.5f, 5.75f, 4.0f}, 6.0f, 4.0f));
    EXPECT_FALSE(base::fits_in(base::RectF{-0.25f, 0.0f, 5.0f, 4.0f}, 6.0f, 4.0f));
    EXPECT_FALSE(base::fits_in(base::RectF{0.0f, 0.0f, 6.25f, 4.0f}, 6.0f, 4.0f));
    EXPECT_FALSE(base::fits_in(base::RectF{1.5f, 0.0f, 1.5f, 4.0f}, 6.0f, 4.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(base::fits_in(base::RectF{nan, 0.0f, 5.0f, 4.0f}, 6.0f, 4.0f));
    EXPECT_FALSE(base::fits_in(base::RectF{0.0f, 0.0f, 5.0f, nan}, 6.0f, 4.0f));
}

TEST(FitsIn, IsWhatTheSelectionTakes) {
    core::Pixelation pixelation(core::FreeImageBitmap(FreeImage_Allocate(picture_width, picture_height, 24)));
    ASSERT_EQ(picture_width, pixelation.picture_width());
    for (const FitRow& row : fit_rows) {
        EXPECT_EQ(row.fits, pixelation.fits(row.rect)) << describe(row.rect);
        const base::Rect before = pixelation.selection();
        EXPECT_EQ(row.fits, pixelation.set_selection(row.rect)) << describe(row.rect);
        EXPECT_EQ(row.fits ? row.rect : before, pixelation.selection()) << describe(row.rect);
    }
}

}  // namespace
