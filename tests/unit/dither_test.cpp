// Matching and dithering on tiny pictures whose answers can be worked out by hand.

#include "core/colour/dither.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/colour/dither_modes.h"
#include "core/colour/nearest_colour.h"
#include "core/colour/oklab.h"
#include "palette_test_support.h"

namespace {

using core::Dither;
using core::Rgb8;
using test_support::grey;
using test_support::rgba_picture;

const std::vector<Rgb8> black_and_white{{0, 0, 0}, {255, 255, 255}};
constexpr std::uint8_t no_transparency = 255;

// sRGB 187: linear light 0.497, just under half of white's.
constexpr int half_light_grey = 187;

const Dither diffusing[] = {Dither::floyd_steinberg, Dither::jarvis_judice_ninke, Dither::stucki, Dither::burkes,
                            Dither::sierra,          Dither::sierra_lite};

std::string name_of(Dither dither) { return core::dither_mode(dither).id; }

double light_of(Rgb8 c) { return core::linear_from_srgb(c.r); }

// The share of white pixels in a 1-bit mapping of `picture`.
double white_share(const core::RgbaPixels& picture, Dither dither, int strength = core::max_dither_strength) {
    const auto indices = core::palette_indices(picture, black_and_white, dither, no_transparency, strength);
    return static_cast<double>(std::count(indices.begin(), indices.end(), 1)) / static_cast<double>(indices.size());
}

TEST(Dither, BayerMatricesAreTheClassicOnes) {
    const int two[2][2] = {{0, 2}, {3, 1}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) EXPECT_EQ(core::bayer_rank(2, x, y), two[y][x]) << x << ", " << y;
    }
    const int four[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(core::bayer_rank(4, x, y), four[y][x]) << x << ", " << y;
    }
    const int eight_first_rows[2][8] = {{0, 32, 8, 40, 2, 34, 10, 42}, {48, 16, 56, 24, 50, 18, 58, 26}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(core::bayer_rank(8, x, y), eight_first_rows[y][x]) << x << ", " << y;
    }
}

// Written when the patterns' thresholds were placed in OKLab lightness, where
// half lightness (sRGB 99) came out half white: a fifth of white's light
// shown as half of it. Now half the light is half white.
TEST(Dither, HalfLightGreyUnderOneBitOrderedIsHalfWhiteInTheBayerPattern) {
    ASSERT_NEAR(light_of(grey(half_light_grey)), 0.5, 0.005);
    for (const auto& [order, dither] : {std::pair{2, Dither::ordered2}, {4, Dither::ordered4}, {8, Dither::ordered8}}) {
        SCOPED_TRACE("order " + std::to_string(order));
        const core::RgbaPixels picture = rgba_picture(16, 16, [](int, int) { return grey(half_light_grey); });
        const auto indices = core::palette_indices(picture, black_and_white, dither, no_transparency);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const int expected = core::bayer_rank(order, x, y) >= order * order / 2 ? 1 : 0;
                ASSERT_EQ(indices[static_cast<std::size_t>(y * 16 + x)], expected) << "pixel " << x << ", " << y;
            }
        }
    }
}

TEST(Dither, AFlatGreyUnderOneBitIsWhiteInTheShareOfItsLight) {
    // sRGB levels and their light: 72 -> 0.065, 120 -> 0.188, 137 -> 0.250,
    // 187 -> 0.497, 225 -> 0.753, 248 -> 0.939. A 2x2 pattern has only
    // quarters, so it is asked only about those.
    struct Case {
        int level;
        std::vector<Dither> dithers;
    };
    std::vector<Dither> every(std::begin(diffusing), std::end(diffusing));
    every.push_back(Dither::ordered4);
    every.push_back(Dither::ordered8);
    std::vector<Dither> quarters = every;
    quarters.push_back(Dither::ordered2);
    const Case cases[] = {{72, every}, {120, every}, {137, quarters}, {187, quarters}, {225, quarters}, {248, every}};
    for (const Case& c : cases) {
        const core::RgbaPixels flat = rgba_picture(32, 32, [&](int, int) { return grey(c.level); });
        for (const Dither dither : c.dithers) {
            EXPECT_NEAR(white_share(flat, dither), light_of(grey(c.level)), 0.02)
                << "grey " << c.level << ", " << name_of(dither);
        }
    }
    // Without dithering the share is far off: the table can tell them apart.
    EXPECT_EQ(white_share(rgba_picture(32, 32, [](int, int) { return grey(120); }), Dither::none), 1.0);
}

TEST(Dither, ErrorDiffusionKeepsARampsMeanLightWithinOneLevel) {
    // 64 greys from black to white across, 32 rows; 1-bit and 4 greys.
    // Written when the error was carried in OKLab and this test measured the
    // mean lightness: the mean light was then far too high.
    const core::RgbaPixels ramp = rgba_picture(64, 32, [](int x, int) { return grey((x * 255 + 31) / 63); });
    const std::vector<std::vector<Rgb8>> palettes{black_and_white, {grey(0), grey(85), grey(170), grey(255)}};
    // One level: one 8-bit step of light.
    const double level = 1.0 / 255.0;
    for (const auto& palette : palettes) {
        const auto mean_light = [&](const std::vector<std::uint8_t>& indices) {
            double sum = 0.0;
            for (const auto index : indices) sum += light_of(palette[index]);
            return sum / static_cast<double>(indices.size());
        };
        double wanted = 0.0;
        for (int i = 0; i < ramp.count(); ++i) wanted += light_of(ramp.colour(i));
        wanted /= ramp.count();
        const double plain = mean_light(core::palette_indices(ramp, palette, Dither::none, no_transparency));
        EXPECT_GT(std::abs(plain - wanted), 2.0 * level) << "the test cannot tell dithering from none";
        for (const Dither dither : diffusing) {
            const auto indices = core::palette_indices(ramp, palette, dither, no_transparency);
            EXPECT_NEAR(mean_light(indices), wanted, level) << palette.size() << " colours, " << name_of(dither);
        }
    }
}

TEST(Dither, ErrorDiffusionTakesOddRowsRightToLeft) {
    // Row 0 is black, which the palette holds exactly: no error comes down
    // from it, so row 1 is dithered on its own, from its right end. It must
    // be the mirror image of the same row dithered as a picture of one row.
    constexpr int width = 9;
    const auto row_grey = grey(110);
    const core::RgbaPixels one_row = rgba_picture(width, 1, [&](int, int) { return row_grey; });
    const core::RgbaPixels two_rows = rgba_picture(width, 2, [&](int, int y) { return y == 0 ? grey(0) : row_grey; });
    for (const Dither dither : diffusing) {
        const auto alone = core::palette_indices(one_row, black_and_white, dither, no_transparency);
        ASSERT_FALSE(std::equal(alone.begin(), alone.end(), alone.rbegin())) << name_of(dither) << ": a palindrome";
        const auto below = core::palette_indices(two_rows, black_and_white, dither, no_transparency);
        EXPECT_TRUE(std::equal(alone.rbegin(), alone.rend(), below.begin() + width)) << name_of(dither);
    }
}

TEST(Dither, StrengthZeroIsNoDitheringAndTheDefaultIsFullStrength) {
    std::uint32_t seed = 99;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    const core::RgbaPixels noise = rgba_picture(24, 16, [&](int, int) { return Rgb8{next(), next(), next()}; });
    const std::vector<Rgb8> palette{{0, 0, 0}, {255, 0, 0}, {40, 200, 90}, {250, 250, 240}, {30, 30, 160}};
    const auto plain = core::palette_indices(noise, palette, Dither::none, no_transparency);
    for (std::size_t m = 0; m < core::dither_mode_count(); ++m) {
        const Dither dither = core::dither_modes()[m].dither;
        EXPECT_EQ(core::palette_indices(noise, palette, dither, no_transparency, 0), plain) << name_of(dither);
        EXPECT_EQ(core::palette_indices(noise, palette, dither, no_transparency, -5), plain) << name_of(dither);
        const auto full = core::palette_indices(noise, palette, dither, no_transparency, 100);
        EXPECT_EQ(core::palette_indices(noise, palette, dither, no_transparency), full) << name_of(dither);
        EXPECT_EQ(core::palette_indices(noise, palette, dither, no_transparency, 250), full) << name_of(dither);
        if (dither != Dither::none) {
            EXPECT_NE(full, plain) << name_of(dither) << " did not dither";
        }
    }
}

TEST(Dither, LowerStrengthStaysNearerToNoDithering) {
    // A flat grey of light 0.188 is nearest (in OKLab) to white: all white
    // without dithering, 19 % white fully dithered. At half strength it lies
    // in between.
    const core::RgbaPixels flat = rgba_picture(32, 32, [](int, int) { return grey(120); });
    for (const Dither dither : {Dither::floyd_steinberg, Dither::sierra, Dither::ordered4, Dither::ordered8}) {
        const double full = white_share(flat, dither, 100);
        const double half = white_share(flat, dither, 50);
        EXPECT_GT(half, full + 0.05) << name_of(dither);
        EXPECT_LT(half, 1.0 - 0.05) << name_of(dither);
    }
}

// The bytes of every mode on one small picture, pinned: the same on every
// run and on every system the tests run on (Windows too, under wine). Floats
// are added in one fixed order and no library function with leeway in its
// last bit is used, so a change here is a change of the method.
TEST(Dither, EveryModeGivesTheSameBytesEverywhere) {
    std::uint32_t seed = 2024;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    const core::RgbaPixels picture = rgba_picture(24, 16, [&](int x, int y) {
        return Rgb8{static_cast<std::uint8_t>(x * 10 + next() % 16), static_cast<std::uint8_t>(y * 15 + next() % 16),
                    next()};
    });
    const std::vector<Rgb8> palette{{0, 0, 0},       {255, 0, 0},   {40, 200, 90},
                                    {250, 250, 240}, {30, 30, 160}, {120, 80, 40}};
    // FNV-1a of the indices, row by row.
    const auto digest = [](const std::vector<std::uint8_t>& indices) {
        std::uint32_t hash = 2166136261u;
        for (const std::uint8_t index : indices) hash = (hash ^ index) * 16777619u;
        return hash;
    };
    const std::pair<Dither, std::uint32_t> pinned[] = {
        {Dither::none, 4240608877u},
        {Dither::ordered2, 1284019250u},
        {Dither::ordered4, 929849751u},
        {Dither::ordered8, 847024674u},
        {Dither::floyd_steinberg, 2342996267u},
        {Dither::atkinson, 769908531u},
        {Dither::jarvis_judice_ninke, 2074967992u},
        {Dither::stucki, 3889911826u},
        {Dither::burkes, 2248467083u},
        {Dither::sierra, 4029749417u},
        {Dither::sierra_lite, 114511604u},
    };
    for (const auto& [dither, expected] : pinned) {
        const auto indices = core::palette_indices(picture, palette, dither, no_transparency, 70);
        EXPECT_EQ(digest(indices), expected) << name_of(dither);
        EXPECT_EQ(core::palette_indices(picture, palette, dither, no_transparency, 70), indices) << name_of(dither);
    }
}

TEST(Dither, ColoursAreMatchedByLightnessNotByRgbDistance) {
    // Grey 110 is nearer to black in RGB (110 < 255 - 110), but it looks
    // lighter than halfway: OKLab puts it nearer to white.
    const Rgb8 colour = grey(110);
    const int rgb_to_black = 3 * 110 * 110;
    const int rgb_to_white = 3 * 145 * 145;
    ASSERT_LT(rgb_to_black, rgb_to_white);
    const auto indices = core::palette_indices(rgba_picture(1, 1, [&](int, int) { return colour; }), black_and_white,
                                               Dither::none, no_transparency);
    EXPECT_EQ(indices[0], 1) << "grey 110 became black";

    // Equally near colours: the first wins.
    const auto tie = core::palette_indices(rgba_picture(1, 1,
                                                        [](int, int) {
                                                            return Rgb8{10, 20, 30};
                                                        }),
                                           {{10, 20, 30}, {10, 20, 30}}, Dither::none, no_transparency);
    EXPECT_EQ(tie[0], 0);
}

TEST(Dither, NearestColourSearchByLightnessFindsWhatComparingWithEveryColourFinds) {
    // Palettes with equal lightnesses, duplicates and 256 entries; colours all over OKLab.
    std::vector<std::pair<std::string, std::vector<Rgb8>>> palettes{
        {"black and white", black_and_white},
        {"equal lightness, duplicates", {{255, 0, 0}, {0, 0, 0}, {255, 0, 0}, {128, 128, 128}, {0, 0, 0}}},
    };
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    std::vector<Rgb8> random_256;
    for (int i = 0; i < 256; ++i) random_256.push_back({next(), next(), static_cast<std::uint8_t>(next() & 0xC0)});
    palettes.emplace_back("256 random, coarse blue", random_256);
    for (const auto& [name, palette] : palettes) {
        const core::NearestColour nearest(palette);
        for (int i = 0; i < 5000; ++i) {
            const core::OkLab colour = core::oklab_from_srgb({next(), next(), next()});
            int expected = 0;
            for (int k = 1; k < static_cast<int>(palette.size()); ++k) {
                if (core::distance_squared(colour, nearest.oklab(k)) <
                    core::distance_squared(colour, nearest.oklab(expected))) {
                    expected = k;
                }
            }
            const int guess = i % static_cast<int>(palette.size());
            ASSERT_EQ(nearest.index_of(colour), expected) << name << ", colour " << i;
            ASSERT_EQ(nearest.index_of(colour, guess), expected) << name << ", colour " << i << ", guess " << guess;
        }
    }
}

TEST(Dither, TransparentPixelsTakeTheTransparentIndexInEveryMode) {
    // Alpha 127 is transparent, 128 opaque.
    const core::RgbaPixels picture = rgba_picture(
        4, 4, [](int x, int) { return grey(x * 80); },
        [](int x, int y) { return static_cast<std::uint8_t>((x + y) % 2 == 0 ? 127 : 128); });
    for (std::size_t m = 0; m < core::dither_mode_count(); ++m) {
        const Dither dither = core::dither_modes()[m].dither;
        const auto indices = core::palette_indices(picture, black_and_white, dither, 2);
        for (int i = 0; i < 16; ++i) {
            const bool transparent = (i % 4 + i / 4) % 2 == 0;
            EXPECT_EQ(indices[static_cast<std::size_t>(i)] == 2, transparent) << name_of(dither) << ", pixel " << i;
        }
    }
}

TEST(Dither, AtkinsonDropsAQuarterOfTheErrorSoDarkAreasStaySolidAndLightOnesGlow) {
    // Atkinson hands on 6/8 of each error. In a flat area whose pixels all
    // turn black, each pixel then wants 4 times the area's light
    // (w = v + 6/8 w); while that stays below the light OKLab puts halfway
    // between black and white (1/8), the area stays solid black.
    // Floyd-Steinberg, which hands on all of it, whitens a share of the
    // pixels equal to the light.
    constexpr int dark_grey = 40;
    const double light = light_of(grey(dark_grey));
    ASSERT_LT(4.0 * light, 0.125 * 0.75);
    ASSERT_GT(light, 0.02);
    const core::RgbaPixels dark = rgba_picture(32, 32, [](int, int) { return grey(dark_grey); });
    EXPECT_GT(white_share(dark, Dither::floyd_steinberg), 0.0);
    EXPECT_NEAR(white_share(dark, Dither::floyd_steinberg), light, 0.01);
    // Above the last two rows, where the error has its rows below to go to.
    const auto atkinson = core::palette_indices(dark, black_and_white, Dither::atkinson, no_transparency);
    EXPECT_EQ(std::count(atkinson.begin(), atkinson.end() - 2 * 32, 1), 0);
    // Past that, a pixel turns white as soon as it wants 1/8 of the light,
    // and the error it then drops is dark: a lit area comes out lighter than
    // its light, but never the other way round.
    for (const int level : {120, 187, 225}) {
        const core::RgbaPixels flat = rgba_picture(32, 32, [&](int, int) { return grey(level); });
        const double share = white_share(flat, Dither::atkinson);
        EXPECT_GT(share, light_of(grey(level)) + 0.02) << "grey " << level;
        EXPECT_LT(share, 1.0) << "grey " << level;
    }
}

}  // namespace
