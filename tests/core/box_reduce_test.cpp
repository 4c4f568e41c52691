// Our box reduction against FreeImage's, byte for byte: FreeImage_RescaleRect
// on the picture and FreeImage_Copy + FreeImage_Rescale of the selection, for
// both the fastest kernel and the portable one, on a photo-like picture made
// here, random selections (fixed seed), odd sizes and sums built to tie.
// Every kernel this processor runs is checked (portable, SSE2, AVX2).

#include "core/reduction/box_reduce.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "bitmap_difference.h"
#include "fixed_sequence.h"
#include "core/free_image_bitmap.h"
#include "core/reduction/output_rescale.h"

namespace {

using core::BoxKernel;
using core::FreeImageBitmap;
using test_support::bitmap_difference;
using test_support::Sequence;

BYTE clamp_byte(int v) { return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Like a photograph: smooth gradients and a curve across them, with grain.
FreeImageBitmap make_photo(int width, int height) {
    FreeImageBitmap bitmap(FreeImage_Allocate(width, height, 32));
    Sequence grain(2024);
    for (int y = 0; y < height; ++y) {
        BYTE* pixel = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width; ++x, pixel += 4) {
            const int noise = grain.below(13) - 6;
            const int wave = ((x - width / 3) * (x - width / 3) + (y - height / 2) * (y - height / 2)) / 97 % 64;
            pixel[FI_RGBA_RED] = clamp_byte(x * 255 / width + noise);
            pixel[FI_RGBA_GREEN] = clamp_byte(y * 255 / height + wave - 32 + noise);
            pixel[FI_RGBA_BLUE] = clamp_byte(200 - wave * 2 + noise);
            pixel[FI_RGBA_ALPHA] = clamp_byte((x + y) * 255 / (width + height) + noise);
        }
    }
    return bitmap;
}

enum class Depth { grey, inverted_grey, mixed_grey, rgb, rgba };

const char* depth_name(Depth depth) {
    switch (depth) {
    case Depth::grey: return "8-bit grey";
    case Depth::inverted_grey: return "8-bit white-is-zero grey";
    case Depth::mixed_grey: return "8-bit grey, upper half reversed";
    case Depth::rgb: return "24-bit";
    case Depth::rgba: return "32-bit";
    }
    return "?";
}

const Depth depths[] = {Depth::grey, Depth::inverted_grey, Depth::mixed_grey, Depth::rgb, Depth::rgba};

int bits_per_pixel(Depth depth) { return depth == Depth::rgba ? 32 : depth == Depth::rgb ? 24 : 8; }

// An ordered grey palette for the 8-bit depths: each entry its own index or
// 255 minus it, under which FreeImage scales the indices themselves.
void set_grey_palette(FIBITMAP* bitmap, Depth depth) {
    RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    for (int i = 0; i < 256; ++i) {
        const bool reversed = depth == Depth::inverted_grey || (depth == Depth::mixed_grey && i >= 128);
        const BYTE level = static_cast<BYTE>(reversed ? 255 - i : i);
        palette[i] = RGBQUAD{level, level, level, 0};
    }
}

// A resolution and a comment, which the outputs carry over.
void label(FIBITMAP* bitmap) {
    FreeImage_SetDotsPerMeterX(bitmap, 2835);
    FreeImage_SetDotsPerMeterY(bitmap, 3780);
    FITAG* tag = FreeImage_CreateTag();
    const char comment[] = "box reduce test";
    FreeImage_SetTagKey(tag, "Comment");
    FreeImage_SetTagType(tag, FIDT_ASCII);
    FreeImage_SetTagLength(tag, sizeof comment);
    FreeImage_SetTagCount(tag, sizeof comment);
    FreeImage_SetTagValue(tag, comment);
    FreeImage_SetMetadata(FIMD_COMMENTS, bitmap, "Comment", tag);
    FreeImage_DeleteTag(tag);
}

// `photo` (32-bit) at a depth.
FreeImageBitmap at_depth(FIBITMAP* photo, Depth depth) {
    FreeImageBitmap bitmap;
    switch (depth) {
    case Depth::rgba: bitmap.reset(FreeImage_Clone(photo)); break;
    case Depth::rgb: bitmap.reset(FreeImage_ConvertTo24Bits(photo)); break;
    default: bitmap.reset(FreeImage_ConvertToGreyscale(photo)); set_grey_palette(bitmap.get(), depth);
    }
    label(bitmap.get());
    return bitmap;
}

const int targets[] = {1, 2, 4, 8, 16, 32, 64};

struct Case {
    const char* picture;
    Depth depth;
    FIBITMAP* source;
    base::Rect selection;
    int target;
};

std::string describe(const Case& c) {
    std::ostringstream text;
    text << c.picture << ", " << depth_name(c.depth) << ", selection (" << c.selection.left << ", " << c.selection.top
         << ")-(" << c.selection.right << ", " << c.selection.bottom << "), target " << c.target;
    return text.str();
}

// Empty when every way agrees with FreeImage, else which differs and how.
std::string check(const Case& c) {
    const base::Rect& s = c.selection;
    const FreeImageBitmap crop(FreeImage_Copy(c.source, s.left, s.top, s.right, s.bottom));
    const FreeImageBitmap rescale(FreeImage_Rescale(crop.get(), c.target, c.target, FILTER_BOX));
    const FreeImageBitmap used = core::scale_selection(c.source, s, c.target, c.target);
    std::string diff = bitmap_difference(rescale.get(), used.get(), false);
    if (!diff.empty()) return "scale_selection vs Copy + Rescale: " + diff;
    // FreeImage copies a selection of the target's size.
    if (s.right - s.left == c.target && s.bottom - s.top == c.target) return "";

    if (!core::can_box_reduce(c.source, s, c.target, c.target)) return "not taken by box_reduce";
    const FreeImageBitmap rescale_rect(
        FreeImage_RescaleRect(c.source, c.target, c.target, s.left, s.top, s.right, s.bottom, FILTER_BOX, 0));
    const struct {
        BoxKernel kernel;
        const char* name;
    } kernels[] = {{BoxKernel::portable, "portable"}, {BoxKernel::sse2, "SSE2"}, {BoxKernel::avx2, "AVX2"}};
    for (const auto& k : kernels) {
        if (!core::box_kernel_available(k.kernel)) continue;
        // One thread and two: the split between them must not show.
        for (const int threads : {1, 2}) {
            const FreeImageBitmap ours = core::box_reduce(c.source, s, c.target, c.target, k.kernel, threads);
            diff = bitmap_difference(rescale_rect.get(), ours.get(), false);
            if (!diff.empty()) {
                return std::string(k.name) + " on " + std::to_string(threads) + " thread(s) vs RescaleRect: " + diff;
            }
        }
    }
    return "";
}

constexpr int photo_width = 401;   // prime
constexpr int photo_height = 283;  // prime

TEST(BoxReduce, RandomSelectionsOnAPhotoGiveFreeImagesBytes) {
    const FreeImageBitmap photo = make_photo(photo_width, photo_height);
    Sequence random(77);
    int cases = 0;
    for (const Depth depth : depths) {
        const FreeImageBitmap source = at_depth(photo.get(), depth);
        for (const int target : targets) {
            for (int i = 0; i < 12; ++i) {
                const int width = 1 + random.below(photo_width);
                const int height = 1 + random.below(photo_height);
                const int left = random.below(photo_width - width + 1);
                const int top = random.below(photo_height - height + 1);
                const Case c{"photo", depth, source.get(), base::Rect{left, top, left + width, top + height}, target};
                EXPECT_EQ("", check(c)) << describe(c);
                ++cases;
            }
        }
    }
    EXPECT_EQ(5 * 7 * 12, cases);
}

TEST(BoxReduce, OddSizesAndEdgesGiveFreeImagesBytes) {
    const FreeImageBitmap photo = make_photo(photo_width, photo_height);
    const int w = photo_width;
    const int h = photo_height;
    const base::Rect selections[] = {
        {0, 0, w, h},                // the whole picture, prime sides
        {7, 0, 8, h},                // one pixel wide, top to bottom
        {0, 9, w, 10},               // one pixel high, side to side
        {w - 1, h - 1, w, h},        // the bottom-right pixel
        {0, 0, 1, 1},                // the top-left pixel
        {w - 97, 0, w, 131},         // touching the top and right edges
        {0, h - 61, 127, h},         // touching the left and bottom edges
        {3, 5, 3 + 127, 5 + 2},      // 127 x 2
        {10, 10, 10 + 64, 10 + 64},  // the largest target's size
        {20, 30, 20 + 65, 30 + 63},  // one more and one less than it
        {1, 1, 1 + 251, 1 + 17},     // prime sides
    };
    for (const Depth depth : depths) {
        const FreeImageBitmap source = at_depth(photo.get(), depth);
        for (const base::Rect& selection : selections) {
            for (const int target : targets) {
                const Case c{"photo", depth, source.get(), selection, target};
                EXPECT_EQ("", check(c)) << describe(c);
            }
        }
    }
}

// Every target from 1 to 64 (runs of every length the vector sums split
// differently), on selections at odd offsets touching each edge.
TEST(BoxReduce, EveryTargetGivesFreeImagesBytes) {
    const FreeImageBitmap photo = make_photo(photo_width, photo_height);
    const int w = photo_width;
    const int h = photo_height;
    const base::Rect selections[] = {
        {0, 0, w, h},                                  // the whole picture
        {w / 4, h / 4, w / 4 + w / 2, h / 4 + h / 2},  // a quarter, as the benchmarks take it
        {3, 0, w, h - 5},                              // touching the top and right edges
        {0, 7, w - 11, h},                             // touching the left and bottom edges
    };
    for (const Depth depth : depths) {
        const FreeImageBitmap source = at_depth(photo.get(), depth);
        for (const base::Rect& selection : selections) {
            for (int target = 1; target <= 64; ++target) {
                const Case c{"photo", depth, source.get(), selection, target};
                EXPECT_EQ("", check(c)) << describe(c);
            }
        }
    }
}

// Big enough (over 4 MB) for the rows to be split between two threads.
TEST(BoxReduce, SelectionsSplitBetweenThreadsGiveFreeImagesBytes) {
    const FreeImageBitmap photo = make_photo(1601, 1103);
    for (const Depth depth : {Depth::grey, Depth::rgb, Depth::rgba}) {
        const FreeImageBitmap source = at_depth(photo.get(), depth);
        for (const base::Rect& selection : {base::Rect{0, 0, 1601, 1103}, base::Rect{1, 2, 1600, 1100}}) {
            for (const int target : {1, 32, 64}) {
                const Case c{"photo 1601 x 1103", depth, source.get(), selection, target};
                EXPECT_EQ("", check(c)) << describe(c);
            }
        }
    }
}

// Runs thousands of pixels long of bright values: the fast sums must not
// overflow their 16-bit lanes.
TEST(BoxReduce, LongBrightRunsGiveFreeImagesBytes) {
    constexpr int width = 4099;
    constexpr int height = 5;
    FreeImageBitmap bright(FreeImage_Allocate(width, height, 32));
    Sequence random(5);
    for (int y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bright.get(), y);
        for (int i = 0; i < width * 4; ++i) row[i] = static_cast<BYTE>(240 + random.below(16));
    }
    for (const Depth depth : depths) {
        const FreeImageBitmap source = at_depth(bright.get(), depth);
        for (const base::Rect& selection : {base::Rect{0, 0, width, height}, base::Rect{3, 1, width - 1, height}}) {
            for (const int target : {1, 2, 4}) {
                const Case c{"bright 4099 x 5", depth, source.get(), selection, target};
                EXPECT_EQ("", check(c)) << describe(c);
            }
        }
    }
}

// Runs of an even length whose sums end exactly in .5 of a mean: FreeImage's
// double sums round some of those up and some down, and a plain rounded
// quotient misses the ones it rounds down.
TEST(BoxReduce, ExactTiesFollowFreeImagesArithmetic) {
    constexpr int target = 64;
    for (const int run : {6, 10, 12}) {
        const int width = target * run;
        for (const Depth depth : depths) {
            const int channels = bits_per_pixel(depth) / 8;
            FreeImageBitmap source(FreeImage_Allocate(width, target, bits_per_pixel(depth)));
            if (channels == 1) set_grey_palette(source.get(), depth);
            label(source.get());
            Sequence random(static_cast<std::uint32_t>(run));
            for (int y = 0; y < target; ++y) {
                BYTE* row = FreeImage_GetScanLine(source.get(), y);
                for (int j = 0; j < target * channels; ++j) {
                    // run - 1 values, then one that makes the sum a tie.
                    BYTE* first = row + (j / channels * run) * channels + j % channels;
                    int sum = 0;
                    for (int i = 0; i < run - 1; ++i) {
                        first[i * channels] = static_cast<BYTE>(random.below(256));
                        sum += first[i * channels];
                    }
                    int last = random.below(256 - run);
                    while ((sum + last) % run != run / 2) ++last;
                    first[(run - 1) * channels] = static_cast<BYTE>(last);
                }
            }

            const FreeImageBitmap expected(FreeImage_Rescale(source.get(), target, target, FILTER_BOX));
            int rounded_down = 0;
            for (int y = 0; y < target; ++y) {
                const BYTE* in = FreeImage_GetScanLine(source.get(), y);
                const BYTE* out = FreeImage_GetScanLine(expected.get(), y);
                for (int j = 0; j < target * channels; ++j) {
                    int sum = 0;
                    for (int i = 0; i < run; ++i) sum += in[(j / channels * run + i) * channels + j % channels];
                    if (out[j] != (2 * sum + run) / (2 * run)) ++rounded_down;
                }
            }
            EXPECT_GT(rounded_down, 0) << "runs of " << run << ", " << depth_name(depth);
            const Case across{"ties", depth, source.get(), base::Rect{0, 0, width, target}, target};
            EXPECT_EQ("", check(across)) << describe(across) << ", runs of " << run;
            // Through both passes: the second one meets ties of its own.
            const Case both{"ties", depth, source.get(), base::Rect{0, 0, width, target}, target / 2};
            EXPECT_EQ("", check(both)) << describe(both) << ", runs of " << run;
        }
    }
}

}  // namespace
