// The ways a selection becomes the result: the methods, the result's shape
// and the colour adjustments, on pictures small enough to check by hand.

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/colour/colour_adjustments.h"
#include "core/colour/oklab.h"
#include "core/pixelation.h"
#include "core/reduction/cell_grid.h"
#include "core/reduction/detail_reduce.h"
#include "core/reduction/output_rescale.h"
#include "core/reduction/reduce_selection.h"
#include "core/reduction/reduction_method.h"
#include "core/reduction/result_shape.h"
#include "core/reduction/square_sums.h"
#include "../core/fixed_sequence.h"
#include "document_test_support.h"

namespace {

using test_support::Bgra;
using test_support::make_bitmap;
using test_support::pixel_at;

constexpr Bgra white{255, 255, 255, 255};
constexpr Bgra dark{20, 10, 30, 255};

const core::Method every_method[] = {core::Method::box, core::Method::dominant, core::Method::detail,
                                     core::Method::perceptual};

bool same(const Bgra& x, const Bgra& y) { return x.b == y.b && x.g == y.g && x.r == y.r && x.a == y.a; }

// A fixed sequence of pseudo-random numbers (the same on every machine).
using Numbers = test_support::Sequence;

core::FreeImageBitmap reduce(FIBITMAP* picture, const base::Rect& selection, int width, int height,
                             core::Method method) {
    return core::reduce_selection(picture, selection, width, height, method);
}

// An 8 x 8 white picture with a dark line one pixel thick across row 1, made
// 2 x 2: each top cell is 4 x 4 pixels, one row of them dark.
TEST(ReductionMethods, AThinDarkLineUnderEachMethod) {
    const auto picture = make_bitmap(8, 8, 24, [](int, int y) { return y == 1 ? dark : white; });
    const base::Rect all{0, 0, 8, 8};
    const auto box = reduce(picture.get(), all, 2, 2, core::Method::box);
    const auto dominant = reduce(picture.get(), all, 2, 2, core::Method::dominant);
    const auto detail = reduce(picture.get(), all, 2, 2, core::Method::detail);
    for (int x = 0; x < 2; ++x) {
        // Box: three quarters white and one dark, a blend of both.
        const Bgra blended = pixel_at(box.get(), x, 0);
        EXPECT_EQ(blended.r, (3 * 255 + 30 + 2) / 4) << test_support::describe(blended);
        // Dominant: the cell's majority, white, exactly.
        const Bgra kept = pixel_at(dominant.get(), x, 0);
        EXPECT_TRUE(same(kept, white)) << test_support::describe(kept);
        // Detail: the line stands out from its surroundings, so it counts
        // for more than its share: darker than the box filter's blend.
        const Bgra weighted = pixel_at(detail.get(), x, 0);
        EXPECT_LT(weighted.r, blended.r - 20) << test_support::describe(weighted);
        // The bottom cells hold no line: white under every method.
        EXPECT_TRUE(same(pixel_at(box.get(), x, 1), white));
        EXPECT_TRUE(same(pixel_at(dominant.get(), x, 1), white));
    }
}

// The cells are the box filter's: a single bright pixel anywhere in a black
// picture lights exactly the box filter's result pixel of the cell that
// holds it, for sizes that do not divide the selection.
TEST(ReductionMethods, CellsAreTheBoxFiltersWindows) {
    struct Case {
        int picture_width, picture_height;
        base::Rect selection;
        int width, height;
    };
    const Case cases[] = {
        {50, 37, {0, 0, 50, 37}, 7, 5},
        {50, 37, {3, 2, 47, 30}, 8, 8},
        {64, 48, {0, 0, 64, 48}, 8, 6},
        {9, 40, {1, 0, 9, 40}, 3, 16},
    };
    Numbers numbers(7);
    for (const Case& c : cases) {
        const int selection_width = c.selection.right - c.selection.left;
        const int selection_height = c.selection.bottom - c.selection.top;
        const core::CellGrid grid = core::cell_grid(selection_width, selection_height, c.width, c.height);
        for (int trial = 0; trial < 12; ++trial) {
            const int x = numbers.below(selection_width);
            const int y = numbers.below(selection_height);
            const auto picture = make_bitmap(c.picture_width, c.picture_height, 24, [&](int px, int py) {
                return px == c.selection.left + x && py == c.selection.top + y ? white : Bgra{0, 0, 0, 255};
            });
            const auto box = reduce(picture.get(), c.selection, c.width, c.height, core::Method::box);
            for (int v = 0; v < c.height; ++v) {
                for (int u = 0; u < c.width; ++u) {
                    const core::Span& columns = grid.columns[static_cast<std::size_t>(u)];
                    const core::Span& rows = grid.rows[static_cast<std::size_t>(v)];
                    const bool holds = x >= columns.first && x < columns.first + columns.count && y >= rows.first &&
                                       y < rows.first + rows.count;
                    EXPECT_EQ(holds, pixel_at(box.get(), u, v).r > 0) << c.width << "x" << c.height << ", bright pixel "
                                                                      << x << "," << y << ", cell " << u << "," << v;
                }
            }
        }
    }
}

// Every pixel of the dominant result is a colour (and alpha) of a pixel of
// its own cell, for many selections and sizes of a noisy picture.
TEST(ReductionMethods, DominantPixelsComeFromTheirOwnCell) {
    Numbers numbers(2024);
    const int width = 61;
    const int height = 47;
    std::vector<Bgra> colours(static_cast<std::size_t>(width) * height);
    for (Bgra& c : colours) {
        c = {static_cast<std::uint8_t>(numbers.below(256)), static_cast<std::uint8_t>(numbers.below(256)),
             static_cast<std::uint8_t>(numbers.below(256)), static_cast<std::uint8_t>(numbers.below(256))};
    }
    const auto colour_at = [&](int x, int y) { return colours[static_cast<std::size_t>(y) * width + x]; };
    for (const int bpp : {24, 32}) {
        const auto picture = make_bitmap(width, height, bpp, colour_at);
        for (int trial = 0; trial < 40; ++trial) {
            const int left = numbers.below(width - 1);
            const int top = numbers.below(height - 1);
            const base::Rect selection{left, top, left + 1 + numbers.below(width - left),
                                       top + 1 + numbers.below(height - top)};
            const int size = 1 << numbers.below(7);
            const core::ResultSize result =
                core::result_size(selection.right - selection.left, selection.bottom - selection.top, size,
                                  trial % 2 ? core::Shape::keep : core::Shape::square);
            const auto dominant = reduce(picture.get(), selection, result.width, result.height, core::Method::dominant);
            ASSERT_TRUE(dominant);
            const core::CellGrid grid = core::cell_grid(selection.right - selection.left,
                                                        selection.bottom - selection.top, result.width, result.height);
            for (int v = 0; v < result.height; ++v) {
                for (int u = 0; u < result.width; ++u) {
                    Bgra found = pixel_at(dominant.get(), u, v);
                    if (bpp == 24) found.a = 255;
                    const core::Span& columns = grid.columns[static_cast<std::size_t>(u)];
                    const core::Span& rows = grid.rows[static_cast<std::size_t>(v)];
                    bool in_cell = false;
                    for (int y = rows.first; y < rows.first + rows.count && !in_cell; ++y) {
                        for (int x = columns.first; x < columns.first + columns.count && !in_cell; ++x) {
                            Bgra c = colour_at(selection.left + x, selection.top + y);
                            if (bpp == 24) c.a = 255;
                            in_cell = same(found, c);
                        }
                    }
                    ASSERT_TRUE(in_cell) << bpp << "-bit, selection " << selection.left << "," << selection.top << ","
                                         << selection.right << "," << selection.bottom << " at " << size << ": "
                                         << test_support::describe(found) << " at " << u << "," << v;
                }
            }
        }
    }
}

// A flat picture is that colour under every method and shape, for sizes
// smaller and larger than the selection.
TEST(ReductionMethods, AFlatPictureKeepsItsColour) {
    const Bgra flat{201, 140, 37, 200};
    const base::Rect selections[] = {{0, 0, 90, 60}, {5, 7, 48, 59}, {10, 10, 13, 12}, {0, 0, 1, 60}};
    for (const int bpp : {24, 32}) {
        const auto picture = make_bitmap(90, 60, bpp, [&](int, int) { return flat; });
        for (const core::Method method : every_method) {
            for (const core::Shape shape : core::all_shapes()) {
                for (const base::Rect& selection : selections) {
                    for (const int size : {1, 4, 32}) {
                        const core::ResultSize result = core::result_size(
                            selection.right - selection.left, selection.bottom - selection.top, size, shape);
                        const auto reduced = reduce(picture.get(), selection, result.width, result.height, method);
                        ASSERT_TRUE(reduced);
                        for (int v = 0; v < result.height; ++v) {
                            for (int u = 0; u < result.width; ++u) {
                                Bgra c = pixel_at(reduced.get(), u, v);
                                Bgra want = flat;
                                if (bpp == 24) want.a = c.a = 255;
                                ASSERT_TRUE(same(c, want)) << core::method_id(method) << ", " << core::shape_id(shape)
                                                           << ", " << bpp << "-bit, size " << size << ": "
                                                           << test_support::describe(c) << " at " << u << "," << v;
                            }
                        }
                    }
                }
            }
        }
    }
}

// The same picture gives the same bytes on every machine: sums of each
// method's results on a fixed picture, recorded once.
TEST(ReductionMethods, ResultsAreTheSameEverywhere) {
    const auto picture = make_bitmap(97, 71, 24, [](int x, int y) {
        return Bgra{static_cast<std::uint8_t>((x * 37 + y * 11) % 256), static_cast<std::uint8_t>((x * y) % 251),
                    static_cast<std::uint8_t>(((x - 40) * (x - 40) + (y - 30) * (y - 30)) % 256), 255};
    });
    const struct {
        core::Method method;
        std::uint32_t hash;
    } expected[] = {
        {core::Method::box, 2580639242u},
        {core::Method::dominant, 4104913587u},
        {core::Method::detail, 3022636752u},
        {core::Method::perceptual, 3537342637u},
    };
    for (const auto& e : expected) {
        const auto reduced = reduce(picture.get(), {3, 2, 95, 70}, 16, 12, e.method);
        ASSERT_TRUE(reduced);
        std::uint32_t hash = 2166136261u;  // FNV-1a over the pixels, top row first
        for (int v = 0; v < 12; ++v) {
            for (int u = 0; u < 16; ++u) {
                const Bgra c = pixel_at(reduced.get(), u, v);
                for (const std::uint8_t byte : {c.r, c.g, c.b}) hash = (hash ^ byte) * 16777619u;
            }
        }
        EXPECT_EQ(hash, e.hash) << core::method_id(e.method);
    }
}

TEST(ResultShape, Sizes) {
    struct Case {
        int selection_width, selection_height, target;
        core::Shape shape;
        int width, height;
    };
    const Case cases[] = {
        {2560, 1600, 32, core::Shape::keep, 32, 20},
        {1600, 2560, 32, core::Shape::keep, 20, 32},
        {1, 1000, 32, core::Shape::keep, 1, 32},
        {1000, 1, 64, core::Shape::keep, 64, 1},
        {300, 300, 16, core::Shape::keep, 16, 16},
        {2560, 1600, 32, core::Shape::square, 32, 32},
        {1, 1000, 8, core::Shape::square, 8, 8},
        // 64 x 3 / 128 = 1.5: the half goes up; 64 x 5 / 256 = 1.25 goes down.
        {128, 3, 64, core::Shape::keep, 64, 2},
        {256, 5, 64, core::Shape::keep, 64, 1},
        {6000, 4000, 64, core::Shape::keep, 64, 43},
        {7, 5, 1, core::Shape::keep, 1, 1},
    };
    for (const Case& c : cases) {
        const core::ResultSize size = core::result_size(c.selection_width, c.selection_height, c.target, c.shape);
        EXPECT_EQ(size.width, c.width) << c.selection_width << "x" << c.selection_height << " at " << c.target;
        EXPECT_EQ(size.height, c.height) << c.selection_width << "x" << c.selection_height << " at " << c.target;
    }
}

TEST(ResultShape, PixelationFollowsTheShapeAndMethod) {
    core::Pixelation pixelation(test_support::make_red_over_blue(120, 90));
    ASSERT_TRUE(pixelation.set_selection({0, 0, 120, 60}));
    ASSERT_TRUE(pixelation.set_target_size(16));
    const struct {
        const char* name;
        core::Shape shape;
        core::Method method;
        bool rebuilds;
        int width, height;
    } steps[] = {
        {"square, box: as before", core::Shape::square, core::Method::box, false, 16, 16},
        {"keep", core::Shape::keep, core::Method::box, true, 16, 8},
        {"keep again", core::Shape::keep, core::Method::box, false, 16, 8},
        {"dominant", core::Shape::keep, core::Method::dominant, true, 16, 8},
        {"dominant again", core::Shape::keep, core::Method::dominant, false, 16, 8},
        {"square", core::Shape::square, core::Method::dominant, true, 16, 16},
    };
    for (const auto& step : steps) {
        const std::uint64_t before = pixelation.version();
        pixelation.set_shape(step.shape);
        pixelation.set_method(step.method);
        EXPECT_EQ(step.rebuilds, pixelation.version() != before) << step.name;
        EXPECT_EQ(pixelation.result_width(), step.width) << step.name;
        EXPECT_EQ(pixelation.result_height(), step.height) << step.name;
        for (int i = 0; i < core::Pixelation::output_count; ++i) {
            EXPECT_EQ(FreeImage_GetWidth(pixelation.output(i)), static_cast<unsigned>(step.width << i)) << step.name;
            EXPECT_EQ(FreeImage_GetHeight(pixelation.output(i)), static_cast<unsigned>(step.height << i)) << step.name;
        }
    }
    // A new selection keeps the shape: its own proportions.
    ASSERT_TRUE(pixelation.set_selection({0, 0, 30, 90}));
    pixelation.set_shape(core::Shape::keep);
    EXPECT_EQ(pixelation.result_width(), 5);
    EXPECT_EQ(pixelation.result_height(), 16);
    EXPECT_EQ(FreeImage_GetWidth(pixelation.output(0)), 5u);
}

Bgra bgra_of(FIBITMAP* bitmap, int x, int y) { return pixel_at(bitmap, x, y); }

// A strip of colours, one a pixel, as a 32-bit bitmap.
core::FreeImageBitmap strip(const std::vector<Bgra>& colours) {
    return make_bitmap(static_cast<int>(colours.size()), 1, 32,
                       [&](int x, int) { return colours[static_cast<std::size_t>(x)]; });
}

const std::vector<Bgra> sample_colours = {
    {40, 60, 200, 255}, {200, 90, 30, 128},   {60, 180, 90, 255},  {128, 128, 128, 255},
    {0, 0, 0, 0},       {255, 255, 255, 255}, {150, 40, 170, 255}, {30, 200, 220, 10},
};

TEST(ColourAdjustments, ZeroLeavesEveryByte) {
    const auto adjusted = core::adjust_colours(strip(sample_colours), core::ColourAdjustments{});
    for (int x = 0; x < static_cast<int>(sample_colours.size()); ++x) {
        EXPECT_TRUE(same(bgra_of(adjusted.get(), x, 0), sample_colours[static_cast<std::size_t>(x)])) << x;
    }
}

float hue_of(const Bgra& c) {
    const core::OkLab lab = core::oklab_from_srgb(core::Rgb8{c.r, c.g, c.b});
    return std::atan2(lab.b, lab.a);
}

float chroma_of(const Bgra& c) {
    const core::OkLab lab = core::oklab_from_srgb(core::Rgb8{c.r, c.g, c.b});
    return std::sqrt(lab.a * lab.a + lab.b * lab.b);
}

TEST(ColourAdjustments, SaturationScalesChromaAndKeepsHue) {
    const auto grey = core::adjust_colours(strip(sample_colours), {0, 0, -100});
    const auto duller = core::adjust_colours(strip(sample_colours), {0, 0, -50});
    const auto brighter = core::adjust_colours(strip(sample_colours), {0, 0, 100});
    for (int x = 0; x < static_cast<int>(sample_colours.size()); ++x) {
        const Bgra original = sample_colours[static_cast<std::size_t>(x)];
        const Bgra g = bgra_of(grey.get(), x, 0);
        EXPECT_TRUE(g.r == g.g && g.g == g.b) << x << ": " << test_support::describe(g);
        EXPECT_EQ(g.a, original.a) << x;
        if (chroma_of(original) < 0.05f) continue;  // hue means little for near greys
        for (FIBITMAP* adjusted : {duller.get(), brighter.get()}) {
            const Bgra c = bgra_of(adjusted, x, 0);
            EXPECT_NEAR(hue_of(c), hue_of(original), 0.05f) << x << ": " << test_support::describe(c);
            EXPECT_EQ(c.a, original.a) << x;
        }
        EXPECT_LT(chroma_of(bgra_of(duller.get(), x, 0)), chroma_of(original)) << x;
        EXPECT_GE(chroma_of(bgra_of(brighter.get(), x, 0)), chroma_of(original)) << x;
    }
}

TEST(ColourAdjustments, BrightnessAndContrastMoveTheLevels) {
    const std::vector<Bgra> greys = {{0, 0, 0, 255}, {60, 60, 60, 255}, {127, 127, 127, 255}, {200, 200, 200, 255}};
    const auto lighter = core::adjust_colours(strip(greys), {50, 0, 0});
    const auto darker = core::adjust_colours(strip(greys), {-50, 0, 0});
    const auto flatter = core::adjust_colours(strip(greys), {0, -100, 0});
    const auto steeper = core::adjust_colours(strip(greys), {0, 50, 0});
    for (int x = 0; x < static_cast<int>(greys.size()); ++x) {
        const int level = greys[static_cast<std::size_t>(x)].r;
        EXPECT_EQ(bgra_of(lighter.get(), x, 0).r, std::min(255, level + 64)) << level;
        EXPECT_EQ(bgra_of(darker.get(), x, 0).r, std::max(0, level - 64)) << level;
        EXPECT_EQ(bgra_of(flatter.get(), x, 0).r, 128) << level;  // 127.5 rounded up
        const int steep = bgra_of(steeper.get(), x, 0).r;
        const int spread = static_cast<int>(std::floor((level - 127.5) * 101.0 / 51.0 + 128.0));
        EXPECT_EQ(steep, std::max(0, std::min(255, spread))) << level;
    }
}

TEST(ColourAdjustments, OutOfRangeIsRefused) {
    core::Pixelation pixelation(test_support::make_red_over_blue(40, 40));
    const std::uint64_t before = pixelation.version();
    EXPECT_FALSE(pixelation.set_colour_adjustments({101, 0, 0}));
    EXPECT_FALSE(pixelation.set_colour_adjustments({0, -101, 0}));
    EXPECT_EQ(pixelation.version(), before);
    EXPECT_TRUE(pixelation.set_colour_adjustments({0, 0, -100}));
    EXPECT_NE(pixelation.version(), before);
    const Bgra top = pixel_at(pixelation.output(0), 0, 0);
    EXPECT_TRUE(top.r == top.g && top.g == top.b) << test_support::describe(top);
}

}  // namespace

namespace {

// The sums of squares the perceptual method's variances come from: each
// vector kernel this processor runs against a plain loop, for runs of every length around its
// 48-byte blocks and every pixel size.
TEST(ReductionMethods, SquareSumsMatchAPlainLoop) {
    Numbers numbers(99);
    std::vector<std::uint8_t> bytes(4 * 400);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(numbers.below(256));
    for (const int channels : {1, 3, 4}) {
        for (int count = 1; count <= 120; ++count) {
            const int first = numbers.below(40);
            std::uint64_t expected[4] = {};
            for (int i = 0; i < count * channels; ++i) {
                const std::uint32_t value = bytes[static_cast<std::size_t>(first * channels + i)];
                expected[i % channels] += value * value;
            }
            for (const core::BoxKernel kernel :
                 {core::BoxKernel::portable, core::BoxKernel::sse2, core::BoxKernel::avx2}) {
                if (!core::box_kernel_available(kernel)) continue;
                std::uint64_t squares[4] = {7, 7, 7, 7};  // added to, not replaced
                core::add_square_sums(bytes.data() + first * channels, count, channels, squares, kernel);
                for (int c = 0; c < channels; ++c) {
                    EXPECT_EQ(squares[c], expected[c] + 7) << channels << " channels, " << count << " pixels, channel "
                                                           << c << ", kernel " << static_cast<int>(kernel);
                }
            }
        }
    }
}

}  // namespace

namespace {

// The same sums kept in the lanes over many rows of a cell, as the perceptual
// method adds them: runs of every length, and white rows long enough that the
// lanes must be emptied on the way or they would overflow.
TEST(ReductionMethods, SquareSumsKeptOverManyRowsMatchAPlainLoop) {
    Numbers numbers(7);
    for (const int channels : {1, 3, 4}) {
        for (const bool white : {false, true}) {
            // 70,000 blocks of 48 bytes in the white case, past the 65,536 a
            // 32-bit lane holds.
            const int count = white ? 2000 : 1 + numbers.below(300);
            const int rows = white ? 70000 * 48 / (2000 * channels) + 1 : 40;
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * channels * 8);
            for (std::uint8_t& byte : bytes) byte = white ? 255 : static_cast<std::uint8_t>(numbers.below(256));
            std::uint64_t expected[4] = {};
            core::SquareSumLanes lanes(channels);
            const auto row_at = [&](int y) {
                return bytes.data() + static_cast<std::size_t>(y % 8) * count * channels;
            };
            // Rows one at a time and two at a time, as a cell's rows come.
            for (int y = 0; y < rows;) {
                const int taken = y % 3 == 0 || y + 1 == rows ? 1 : 2;
                for (int r = y; r < y + taken; ++r) {
                    const std::uint8_t* row = row_at(r);
                    for (int i = 0; i < count * channels; ++i) expected[i % channels] += std::uint64_t{row[i]} * row[i];
                }
                if (taken == 1) {
                    lanes.add(row_at(y), count);
                } else {
                    lanes.add_two_rows(row_at(y), row_at(y + 1), count);
                }
                y += taken;
            }
            std::uint64_t squares[4] = {5, 5, 5, 5};  // added to, not replaced
            lanes.add_to(squares);
            for (int c = 0; c < channels; ++c) {
                EXPECT_EQ(squares[c], expected[c] + 5)
                    << channels << " channels, " << count << " pixels, " << rows << " rows, channel " << c;
            }
            std::uint64_t again[4] = {};
            lanes.add_to(again);
            EXPECT_EQ(again[0], 0u) << "add_to starts again from nothing";
        }
    }
}

}  // namespace

namespace {

// The detail method's vector loop gives the plain loop's bytes, for cells
// of every width around its eight-pixel steps.
// Pixels far from their guide get large weights: black and white stripes
// in a cell this big fill the vector loop's 32-bit totals, which must be
// emptied on the way.
TEST(ReductionMethods, DetailKernelsAgreeOnBigCellsOfLargeWeights) {
    const auto picture = make_bitmap(600, 120, 24, [](int x, int) {
        const std::uint8_t level = x % 2 == 0 ? 255 : (x % 6 == 1 ? 30 : 0);
        return Bgra{level, level, level, 255};
    });
    const base::Rect selection{0, 0, 600, 120};
    const auto plain = core::detail_reduce(picture.get(), selection, 1, 1, core::BoxKernel::portable);
    const auto fastest = core::detail_reduce(picture.get(), selection, 1, 1, core::BoxKernel::fastest);
    EXPECT_TRUE(same(pixel_at(plain.get(), 0, 0), pixel_at(fastest.get(), 0, 0)))
        << test_support::describe(pixel_at(plain.get(), 0, 0)) << " against "
        << test_support::describe(pixel_at(fastest.get(), 0, 0));
}

TEST(ReductionMethods, DetailKernelsAgree) {
    Numbers numbers(5);
    const auto picture = make_bitmap(203, 61, 24, [&](int, int) {
        return Bgra{static_cast<std::uint8_t>(numbers.below(256)), static_cast<std::uint8_t>(numbers.below(256)),
                    static_cast<std::uint8_t>(numbers.below(256)), 255};
    });
    for (int trial = 0; trial < 30; ++trial) {
        const int left = numbers.below(100);
        const base::Rect selection{left, numbers.below(20), left + 1 + numbers.below(203 - left), 61};
        const int width = 1 + numbers.below(8);
        const int height = 1 + numbers.below(8);
        const auto plain = core::detail_reduce(picture.get(), selection, width, height, core::BoxKernel::portable);
        const auto fastest = core::detail_reduce(picture.get(), selection, width, height, core::BoxKernel::fastest);
        for (int v = 0; v < height; ++v) {
            for (int u = 0; u < width; ++u) {
                ASSERT_TRUE(same(pixel_at(plain.get(), u, v), pixel_at(fastest.get(), u, v)))
                    << "selection " << selection.left << "," << selection.top << "," << selection.right << ","
                    << selection.bottom << " at " << width << "x" << height << ", pixel " << u << "," << v;
            }
        }
    }
}

}  // namespace
