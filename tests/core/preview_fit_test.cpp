/*
 * Checks the rectangle and the two scale factors that core::fit_preview gives for a picture's
 * size. The corner stays at (10, 10), the longer side takes 300 pixels, and a factor is picture
 * pixels per preview pixel, so 600 x 400 gives 2.
 */
#include "core/reduction/preview_fit.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    int width;
    int height;
    // Right and bottom include the margin: for 640 x 480 the bottom is 10 + 480 / 2.1333334 = 235.
    float right;
    float bottom;
    float scale_x;
    float scale_y;
    bool exact;  // false: the values are only known to about 1e-4
};

TEST(PreviewFit, LongerSideBecomes300PixelsAtTheMargin) {
    const FitCase cases[] = {
        {600, 400, 310.0f, 210.0f, 2.0f, 2.0f, true},
        {400, 600, 210.0f, 310.0f, 2.0f, 2.0f, true},
        {640, 480, 310.0f, 235.0f, 2.1333334f, 2.1333334f, true},
        // Enlarged; a square takes the portrait branch.
        {100, 100, 310.0f, 310.0f, 0.33333334f, 0.33333334f, true},
        {1, 1, 310.0f, 310.0f, 1.0f / 300.0f, 1.0f / 300.0f, true},
        {1000, 1, 310.0f, 10.3f, 10.0f / 3.0f, 10.0f / 3.0f, false},
        // The two factors differ in single precision.
        {500, 333, 310.0f, 209.8f, 1.6666666f, 1.6666667f, true},
        {49, 30, 310.0f, 193.67347f, 49.0f / 300.0f, 49.0f / 300.0f, false},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " picture");
        const core::PreviewFit fit = core::fit_preview(c.width, c.height);
        EXPECT_EQ(10.0f, fit.rect.left);
        EXPECT_EQ(10.0f, fit.rect.top);
        EXPECT_NEAR(c.right, fit.rect.right, 1e-4);
        EXPECT_NEAR(c.bottom, fit.rect.bottom, 1e-4);
        if (c.exact) {
            // Compared without tolerance, which would hide the last-digit difference between the
            // factors of 500 x 333.
            EXPECT_EQ(c.scale_x, fit.scale_x);
            EXPECT_EQ(c.scale_y, fit.scale_y);
        } else {
            EXPECT_NEAR(c.scale_x, fit.scale_x, 1e-4);
            EXPECT_NEAR(c.scale_y, fit.scale_y, 1e-4);
        }
    }
}

}  // namespace
