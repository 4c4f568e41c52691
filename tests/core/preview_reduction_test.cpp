/*
 * Checks how a big picture is shrunk by whole blocks of pixels before the preview is drawn.
 * core::fit_preview gives the drawn size, the reduction factor follows from it, and
 * core::reduce_by_blocks turns each block into its mean. Small pictures with sums that can be done
 * by hand come first, then a big one through core::reduce_for_preview. Last, a plain and slow
 * reduction made here serves as the reference for byte-for-byte comparison.
 */
#include "core/reduction/preview_reduction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/reduction/preview_fit.h"

namespace {

// Copies the pixel's bytes in the order they have in memory, so expected values must be given in
// the buffer's own byte order.
std::vector<std::uint8_t> pixel(const base::PixelBuffer& buffer, int x, int y) {
    const int bytes = base::bytes_per_pixel(buffer.format());
    const std::uint8_t* p = buffer.row(y) + x * bytes;
    return {p, p + bytes};
}

struct FactorCase {
    int width;
    int height;
    int factor;
};

// The ratio is rounded down and is at least 1: 599 / 300 = 1.997 gives 1, 7000 / 300 = 23.3 gives
// 23, and the enlarged 100 x 100 stays at 1.
TEST(PreviewReduction, FactorIsTheWholePicturePixelsPerPreviewPixel) {
    const FactorCase cases[] = {
        {6000, 4000, 20}, {4000, 6000, 20}, {640, 480, 2}, {600, 400, 2}, {599, 400, 1},
        {100, 100, 1},    {1, 1, 1},        {1000, 1, 3},  {49, 30, 1},   {7000, 3000, 23},
    };
    for (const FactorCase& c : cases) {
        const core::PreviewFit fit = core::fit_preview(c.width, c.height);
        EXPECT_EQ(c.factor, core::preview_reduction_factor(c.width, c.height, fit.rect.width(), fit.rect.height()))
            << c.width << " x " << c.height;
    }
}

TEST(PreviewReduction, BlocksCutByTheEdgesAverageWhatTheyHold) {
    // 5 x 3 grey levels 10 * (x + 5 y), reduced by 2: 3 x 2 pixels.
    base::PixelBuffer picture(5, 3, base::PixelFormat::bgr24);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Each channel is one above the one before, so mixed-up channels show. The largest
            // value is 10 * 14 + 2 = 142, which fits a byte.
            for (int c = 0; c < 3; ++c) picture.row(y)[3 * x + c] = static_cast<std::uint8_t>(10 * (x + 5 * y) + c);
        }
    }
    // Sizes round up, 5 / 2 to 3 and 3 / 2 to 2, so the last column and row come from partial
    // blocks.
    const base::PixelBuffer reduced = core::reduce_by_blocks(picture, 2);
    ASSERT_EQ(3, reduced.width());
    ASSERT_EQ(2, reduced.height());
    EXPECT_EQ(base::PixelFormat::bgr24, reduced.format());
    // Means of {0, 10, 50, 60}, {20, 30, 70, 80}, {40, 90}, {100, 110}, {120, 130}, {140}.
    const int expected[2][3] = {{30, 50, 65}, {105, 125, 140}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const int level = expected[y][x];
            EXPECT_EQ(
                (std::vector<std::uint8_t>{std::uint8_t(level), std::uint8_t(level + 1), std::uint8_t(level + 2)}),
                pixel(reduced, x, y))
                << "reduced pixel " << x << ", " << y;
        }
    }
}

TEST(PreviewReduction, TransparentPixelsAddNoColour) {
    // An opaque red pixel beside a transparent blue one, in both byte orders.
    for (base::PixelFormat format : {base::PixelFormat::rgba32, base::PixelFormat::bgra32}) {
        base::PixelBuffer picture(2, 1, format);
        // The same bytes serve both formats, as alpha is the fourth byte in each; which end holds
        // red makes no difference to the means.
        const std::uint8_t opaque[] = {200, 0, 0, 255};
        const std::uint8_t clear[] = {0, 0, 90, 0};
        std::copy(opaque, opaque + 4, picture.row(0));
        std::copy(clear, clear + 4, picture.row(0) + 4);
        const base::PixelBuffer reduced = core::reduce_by_blocks(picture, 2);
        ASSERT_EQ(1, reduced.width());
        // Colour is weighted by alpha: 200 * 255 / 255 = 200, where a plain mean would give 100
        // and let 45 of the other colour in. Alpha itself is a plain mean, 255 / 2 = 127.5,
        // rounded to 128.
        EXPECT_EQ((std::vector<std::uint8_t>{200, 0, 0, 128}), pixel(reduced, 0, 0));
    }
    // All transparent: no colour, no alpha.
    base::PixelBuffer clear(3, 3, base::PixelFormat::rgba32);
    // The alphas add up to 0 here, so there is no weight to divide the colour by.
    EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 0, 0}), pixel(core::reduce_by_blocks(clear, 3), 0, 0));
}

TEST(PreviewReduction, SmallPicturesStayAsTheyAre) {
    const base::PixelBuffer picture(400, 300, base::PixelFormat::rgb24);
    const base::PixelBuffer kept = core::reduce_for_preview(picture, 300.0f, 225.0f);
    // 400 / 300 rounds down to a factor of 1. Equal row addresses show that the pixels were not
    // copied.
    EXPECT_EQ(picture.row(0), kept.row(0)) << "the same buffer";
}

TEST(PreviewReduction, BigPictureKeepsAtLeastTheDrawnSizeAndItsMeanColour) {
    // Alternate columns of two colours: every block of an even width holds
    // as many of each. 2403 x 1602 reduces by 8 to 301 x 201.
    const int width = 2403;
    const int height = 1602;
    base::PixelBuffer picture(width, height, base::PixelFormat::rgb24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.row(y) + 3 * x;
            p[0] = x % 2 == 0 ? 250 : 50;
            p[1] = x % 2 == 0 ? 0 : 100;
            p[2] = 30;
        }
    }
    const core::PreviewFit fit = core::fit_preview(width, height);
    const base::PixelBuffer reduced = core::reduce_for_preview(picture, fit.rect.width(), fit.rect.height());
    EXPECT_EQ(301, reduced.width());
    EXPECT_EQ(201, reduced.height());
    // Rounding the factor down, 8.01 to 8, keeps the reduced picture no smaller than the 300 x 200
    // drawn, so drawing it never has to enlarge.
    EXPECT_GE(reduced.width(), std::ceil(fit.rect.width()));
    EXPECT_GE(reduced.height(), std::ceil(fit.rect.height()));
    EXPECT_EQ((std::vector<std::uint8_t>{150, 50, 30}), pixel(reduced, 0, 0));
    EXPECT_EQ((std::vector<std::uint8_t>{150, 50, 30}), pixel(reduced, 150, 100));
    // The last column holds 3 picture columns: two of the first colour.
    EXPECT_EQ((std::vector<std::uint8_t>{183, 33, 30}), pixel(reduced, 300, 200));
}

}  // namespace

namespace {

// The block means of an opaque picture the plain way.
base::PixelBuffer reduce_by_blocks_slowly(const base::PixelBuffer& pixels, int factor) {
    // Rounded up, so that a partial block at the edge gets a pixel of its own; each block then
    // holds at least one pixel and the count below is never 0.
    const int out_width = (pixels.width() + factor - 1) / factor;
    const int out_height = (pixels.height() + factor - 1) / factor;
    base::PixelBuffer reduced(out_width, out_height, pixels.format());
    for (int oy = 0; oy < out_height; ++oy) {
        for (int ox = 0; ox < out_width; ++ox) {
            for (int c = 0; c < 3; ++c) {
                std::uint64_t sum = 0;
                std::uint64_t count = 0;
                for (int y = oy * factor; y < std::min(pixels.height(), (oy + 1) * factor); ++y) {
                    for (int x = ox * factor; x < std::min(pixels.width(), (ox + 1) * factor); ++x, ++count) {
                        sum += pixels.row(y)[x * 3 + c];
                    }
                }
                // Adding half the count rounds to the nearest, halves upwards: a sum of 3 over 2
                // pixels gives (3 + 1) / 2 = 2.
                reduced.row(oy)[ox * 3 + c] = static_cast<std::uint8_t>((sum + count / 2) / count);
            }
        }
    }
    return reduced;
}

}  // namespace

TEST(PreviewReduction, OpaqueBlocksGiveThePlainMeansByteForByte) {
    base::PixelBuffer pixels(1001, 77, base::PixelFormat::rgb24);
    // A fixed start value makes the same picture on each run. The top four bits add noise of 0 to
    // 15 to a ramp that wraps at 256.
    std::uint32_t state = 99;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int i = 0; i < pixels.width() * 3; ++i) {
            state = state * 1664525u + 1013904223u;
            pixels.row(y)[i] = static_cast<std::uint8_t>(i / 5 + (state >> 28));
        }
    }
    // 77 takes the full height in one block and divides 1001 evenly; 600 exceeds the height and
    // leaves blocks 600 and 401 wide.
    for (const int factor : {2, 3, 5, 6, 16, 17, 33, 77, 600}) {
        const base::PixelBuffer expected = reduce_by_blocks_slowly(pixels, factor);
        const base::PixelBuffer actual = core::reduce_by_blocks(pixels, factor);
        ASSERT_EQ(expected.width(), actual.width()) << "factor " << factor;
        ASSERT_EQ(expected.height(), actual.height()) << "factor " << factor;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                ASSERT_EQ(pixel(expected, x, y), pixel(actual, x, y))
                    << "1001 x 77 picture, factor " << factor << ", pixel " << x << ", " << y;
            }
        }
    }
}
