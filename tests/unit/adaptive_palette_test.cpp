// The adaptive palette: exact for few colours, one colour per cluster for
// many, and the same bytes every time.

#include "core/palettes/adaptive_palette.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/colour/oklab.h"
#include "palette_test_support.h"

namespace {

using core::Rgb8;
using test_support::colour_list;
using test_support::rgba_picture;

std::vector<Rgb8> sorted(std::vector<Rgb8> colours) {
    std::sort(colours.begin(), colours.end(), [](Rgb8 x, Rgb8 y) { return core::packed(x) < core::packed(y); });
    return colours;
}

// A busy 64 x 64 picture: gradients with a little pattern, every pixel its own colour nearly.
Rgb8 busy_colour(int x, int y) {
    // Red alone tells the columns apart: the steps of 4 leave room for y % 3, and x = 63, y = 2
    // gives 254, still within a byte.
    return {static_cast<std::uint8_t>(x * 4 + (y % 3)), static_cast<std::uint8_t>(y * 4 + (x % 5)),
            static_cast<std::uint8_t>((x * y) % 256)};
}

TEST(AdaptivePalette, FourColoursAreFoundExactly) {
    // Listed in no particular order of lightness, so the comparison below sorts both sides.
    const std::vector<Rgb8> four{{200, 30, 40}, {12, 100, 220}, {250, 250, 180}, {3, 3, 3}};
    // Unequal shares: 1, 3, 12 and 48 columns of 64.
    const core::RgbaPixels picture = rgba_picture(64, 8, [&](int x, int) {
        return x < 1 ? four[0] : x < 4 ? four[1] : x < 16 ? four[2] : four[3];
    });
    // Sizes 8 and 32 ask for more colours than the picture has: the palette must then hold just
    // these four, without padding or duplicates. The rarest has 8 of the 512 pixels and must still
    // come out unchanged.
    for (const int size : {4, 8, 32}) {
        const std::vector<Rgb8> palette = core::adaptive_palette(picture, size);
        EXPECT_EQ(colour_list(sorted(palette)), colour_list(sorted(four))) << "adaptive " << size;
        // Dark to light.
        for (std::size_t i = 1; i < palette.size(); ++i) {
            // Checks the order as returned, since sorted() worked on a copy. Equal lightness is
            // allowed.
            EXPECT_LE(core::oklab_from_srgb(palette[i - 1]).l, core::oklab_from_srgb(palette[i]).l);
        }
    }
}

TEST(AdaptivePalette, ManyColoursInFourClustersGiveOneColourPerCluster) {
    // Four clusters of 16 nearby colours each around these centres.
    const std::vector<Rgb8> centres{{40, 40, 160}, {200, 60, 60}, {60, 200, 80}, {230, 230, 230}};
    const core::RgbaPixels picture = rgba_picture(64, 16, [&](int x, int y) {
        // Columns 16 to 31 belong to centre 1, for example. At x = 21 both dx and dy are -1, so
        // the pixel is {199, 59, 60} on even rows and has blue 61 on odd ones.
        const Rgb8 c = centres[static_cast<std::size_t>(x / 16)];
        const int dx = x % 4 - 2;
        const int dy = (x / 4) % 4 - 2;
        return Rgb8{static_cast<std::uint8_t>(c.r + dx), static_cast<std::uint8_t>(c.g + dy),
                    static_cast<std::uint8_t>(c.b + (y % 2))};
    });
    const std::vector<Rgb8> palette = sorted(core::adaptive_palette(picture, 4));
    // Must stop the test on failure, because the loop below indexes four entries.
    ASSERT_EQ(palette.size(), 4u) << colour_list(palette);
    // Any two centres differ by at least 20 in each channel, far more than the offsets, so sorting
    // pairs each palette colour with its own centre.
    const std::vector<Rgb8> expected = sorted(centres);
    for (std::size_t i = 0; i < 4; ++i) {
        // The offsets run from -2 to 1, so a cluster's mean lies half a step off its centre; the
        // tolerance of 2 accepts the mean or any member.
        EXPECT_NEAR(palette[i].r, expected[i].r, 2) << colour_list(palette);
        EXPECT_NEAR(palette[i].g, expected[i].g, 2) << colour_list(palette);
        EXPECT_NEAR(palette[i].b, expected[i].b, 2) << colour_list(palette);
    }
}

TEST(AdaptivePalette, SamePixelsGiveTheSameBytes) {
    const core::RgbaPixels picture = rgba_picture(64, 64, busy_colour);
    for (const int size : {4, 8, 16, 32}) {
        const std::vector<Rgb8> first = core::adaptive_palette(picture, size);
        // Builds the picture afresh, so equality has to come from the pixel values. The lists are
        // compared unsorted: the order of the colours must repeat too.
        const std::vector<Rgb8> second = core::adaptive_palette(rgba_picture(64, 64, busy_colour), size);
        EXPECT_EQ(static_cast<int>(first.size()), size);
        EXPECT_EQ(colour_list(first), colour_list(second)) << "adaptive " << size;
    }
}

TEST(AdaptivePalette, EveryColourOfThePaletteIsUsedWhenThePictureHasMore) {
    // 40 colours, some of them close together, for 32 places; and a busy
    // picture with thousands.
    const core::RgbaPixels forty = rgba_picture(40, 4, [](int x, int) {
        // No channel wraps: x = 39 gives {234, 21, 128}. The columns are therefore 40 distinct
        // colours, neighbours 6 apart in red and green.
        return Rgb8{static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(255 - x * 6), 128};
    });
    EXPECT_EQ(core::adaptive_palette(forty, 32).size(), 32u);
    EXPECT_EQ(core::adaptive_palette(rgba_picture(64, 64, busy_colour), 32).size(), 32u);
}

TEST(AdaptivePalette, TransparentPixelsAreNoColour) {
    const core::RgbaPixels picture = rgba_picture(
        8, 8,
        [](int x, int) {
            return x < 4 ? Rgb8{255, 0, 0} : Rgb8{0, 0, 255};
        },
        [](int x, int) { return static_cast<std::uint8_t>(x < 4 ? 0 : 255); });
    // The transparent red half must leave no entry, even with three places free.
    EXPECT_EQ(colour_list(core::adaptive_palette(picture, 4)), colour_list({{0, 0, 255}}));
    const core::RgbaPixels invisible = rgba_picture(
        2, 2,
        [](int, int) {
            return Rgb8{9, 9, 9};
        },
        [](int, int) { return std::uint8_t{0}; });
    // Without a visible pixel the palette still has one entry, never none; its colour is left open
    // here.
    EXPECT_EQ(core::adaptive_palette(invisible, 4).size(), 1u);
}

}  // namespace
