// The fast ways to build the outputs against the plain FreeImage calls they
// stand for: FreeImage_Copy of the selection, FreeImage_Rescale of the crop to
// the target size, and FreeImage_Rescale of that to 2, 4, 8 and 16 times it.

#include "core/reduction/output_rescale.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bitmap_difference.h"
#include "core/free_image_bitmap.h"

namespace {

using core::FreeImageBitmap;
using test_support::bitmap_difference;

// One kind of source bitmap. Type and bpp are both needed: 16 bits is either 565 colour or grey,
// and 32 bits either four channels or one float. The palette kind tells make_source how to fill
// the colour table.
struct Depth {
    const char* name;
    FREE_IMAGE_TYPE type;
    int bpp;
    enum Palette { none, colour, grey, inverted_grey, shuffled_grey, colour_with_transparency } palette;
};

const Depth depths[] = {
    {"1-bit palette", FIT_BITMAP, 1, Depth::colour},
    {"1-bit black and white", FIT_BITMAP, 1, Depth::grey},
    {"4-bit palette", FIT_BITMAP, 4, Depth::colour},
    {"8-bit palette", FIT_BITMAP, 8, Depth::colour},
    {"8-bit palette with transparency", FIT_BITMAP, 8, Depth::colour_with_transparency},
    {"8-bit grey", FIT_BITMAP, 8, Depth::grey},
    {"8-bit inverted grey", FIT_BITMAP, 8, Depth::inverted_grey},
    // Grey, but not in order: FreeImage_Rescale maps it through the palette.
    {"8-bit shuffled grey", FIT_BITMAP, 8, Depth::shuffled_grey},
    {"16-bit 565", FIT_BITMAP, 16, Depth::none},
    {"16-bit grey", FIT_UINT16, 16, Depth::none},
    {"24-bit", FIT_BITMAP, 24, Depth::none},
    {"32-bit", FIT_BITMAP, 32, Depth::none},
    {"48-bit", FIT_RGB16, 48, Depth::none},
    {"64-bit", FIT_RGBA16, 64, Depth::none},
    {"float grey", FIT_FLOAT, 32, Depth::none},
    {"float colour", FIT_RGBF, 96, Depth::none},
};

// Right and bottom are exclusive, so 10, 10, 15, 14 is 5 x 4 pixels.
struct Selection {
    const char* name;
    int left, top, right, bottom;
};

// On a 53 x 41 picture.
constexpr int picture_width = 53;
constexpr int picture_height = 41;
// The first entry has a role of its own: it is the one selection also enlarged at the large
// targets, so reordering the table changes what is covered. Its left edge of 3 starts inside a
// byte at 1 and 4 bits per pixel.
const Selection selections[] = {
    {"odd offsets", 3, 5, 50, 38},
    {"whole picture", 0, 0, picture_width, picture_height},
    {"touching the bottom-right corner", 20, 30, picture_width, picture_height},
    {"one pixel wide", 7, 0, 8, picture_height},
    {"one pixel high", 0, 9, picture_width, 10},
    {"5 x 4", 10, 10, 15, 14},
    {"7 x 7", 1, 2, 8, 9},
};

// 1 averages the selection into a single pixel, 7 equals the 7 x 7 selection so that nothing is
// scaled, and 64 is larger than the picture both ways.
const int targets[] = {1, 7, 32, 64};

// Deterministic noise, so that every pixel differs from its neighbours.
class Noise {
public:
    // The state wraps modulo 2^32. The low 8 bits are dropped because in such a generator they
    // repeat after short periods, which leaves values below 2^24.
    std::uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

private:
    // A fixed start, and make_source creates a new Noise each time, so a source does not depend on
    // which depths ran before it.
    std::uint32_t state_ = 12345;
};

// Gives a null bitmap when FreeImage cannot allocate this depth; the test asserts on that before
// using it.
FreeImageBitmap make_source(const Depth& depth) {
    // The masks are what tell FreeImage 565 from 555. The type is checked too, because 16-bit grey
    // has the same bpp and takes no masks.
    const bool rgb565 = depth.type == FIT_BITMAP && depth.bpp == 16;
    FreeImageBitmap bitmap(FreeImage_AllocateT(depth.type, picture_width, picture_height, depth.bpp,
                                               rgb565 ? FI16_565_RED_MASK : 0, rgb565 ? FI16_565_GREEN_MASK : 0,
                                               rgb565 ? FI16_565_BLUE_MASK : 0));
    if (!bitmap) return bitmap;
    Noise noise;
    // The pitch includes the padding, so noise fills that as well: 53 pixels of 1 bit need 7 bytes
    // of a row of 8. A result that let padding in would then differ.
    const unsigned pitch = FreeImage_GetPitch(bitmap.get());
    for (int y = 0; y < picture_height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), y);
        // Floats get values from 0 to 1 (9999 / 9999 at most), since random bytes could form NaNs
        // or infinities that spoil the averages.
        if (depth.type == FIT_FLOAT || depth.type == FIT_RGBF) {
            float* values = reinterpret_cast<float*>(row);
            const int count = picture_width * (depth.type == FIT_RGBF ? 3 : 1);
            for (int i = 0; i < count; ++i) values[i] = static_cast<float>(noise.next() % 10000) / 9999.0f;
        } else {
            for (unsigned i = 0; i < pitch; ++i) row[i] = static_cast<BYTE>(noise.next());
        }
    }
    RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
    // Zero for the depths without a palette, so the loop never touches their null palette pointer.
    const unsigned colours = FreeImage_GetColorsUsed(bitmap.get());
    for (unsigned i = 0; i < colours; ++i) {
        switch (depth.palette) {
        case Depth::grey: {
            // Spreads the levels over the full range whatever the palette's size: 0 and 255 for
            // two colours, the index itself for 256.
            const BYTE level = static_cast<BYTE>(i * 255 / (colours - 1));
            palette[i] = RGBQUAD{level, level, level, 0};
            break;
        }
        case Depth::inverted_grey: {
            const BYTE level = static_cast<BYTE>(255 - i);
            palette[i] = RGBQUAD{level, level, level, 0};
            break;
        }
        case Depth::shuffled_grey: {
            // 97 is odd, so i * 97 % 256 meets each level exactly once: 0, 97, 194, 35 and so on.
            const BYTE level = static_cast<BYTE>(i * 97 % 256);
            palette[i] = RGBQUAD{level, level, level, 0};
            break;
        }
        case Depth::colour:
        case Depth::colour_with_transparency:
            // Calls inside braces run from left to right, so the colours come out the same with
            // every compiler.
            palette[i] = RGBQUAD{static_cast<BYTE>(noise.next()), static_cast<BYTE>(noise.next()),
                                 static_cast<BYTE>(noise.next()), 0};
            break;
        case Depth::none: break;
        }
    }
    if (depth.palette == Depth::colour_with_transparency) {
        std::array<BYTE, 256> table{};
        for (BYTE& entry : table) entry = static_cast<BYTE>(noise.next());
        FreeImage_SetTransparencyTable(bitmap.get(), table.data(), static_cast<int>(colours));
    }
    // What the outputs may inherit besides pixels.
    FreeImage_SetDotsPerMeterX(bitmap.get(), 2835);
    // Different from the horizontal value, so swapped axes would show.
    FreeImage_SetDotsPerMeterY(bitmap.get(), 3780);
    FITAG* tag = FreeImage_CreateTag();
    const char comment[] = "tessora test";
    FreeImage_SetTagKey(tag, "Comment");
    FreeImage_SetTagType(tag, FIDT_ASCII);
    // sizeof counts the closing zero, 13 bytes here. FreeImage_SetTagValue relies on the length
    // and count, so they come before it.
    FreeImage_SetTagLength(tag, sizeof comment);
    FreeImage_SetTagCount(tag, sizeof comment);
    FreeImage_SetTagValue(tag, comment);
    FreeImage_SetMetadata(FIMD_COMMENTS, bitmap.get(), "Comment", tag);
    // FreeImage_SetMetadata stored a copy, so the original is still ours to free.
    FreeImage_DeleteTag(tag);
    return bitmap;
}

using Outputs = std::array<FreeImageBitmap, 5>;

// Output 0 always; the enlargements when `enlargements` (they are slow to
// make the literal way at the larger targets).
Outputs literal_outputs(FIBITMAP* source, const Selection& s, int target, bool enlargements) {
    Outputs outputs;
    const FreeImageBitmap crop(FreeImage_Copy(source, s.left, s.top, s.right, s.bottom));
    if (!crop) return outputs;
    outputs[0].reset(FreeImage_Rescale(crop.get(), target, target, FILTER_BOX));
    if (!outputs[0] || !enlargements) return outputs;
    // Each enlargement starts from output 0, not from the one before it: a target of 7 gives sides
    // of 14, 28, 56 and 112.
    for (int i = 1; i < 5; ++i) {
        outputs[i].reset(FreeImage_Rescale(outputs[0].get(), target << i, target << i, FILTER_BOX));
    }
    return outputs;
}

// Leaves the same outputs null as literal_outputs does when enlargements are not wanted, so the
// two arrays can be compared slot by slot.
Outputs fast_outputs(FIBITMAP* source, const Selection& s, int target, bool enlargements) {
    Outputs outputs;
    outputs[0] = core::scale_selection(source, base::Rect{s.left, s.top, s.right, s.bottom}, target, target);
    if (!outputs[0] || !enlargements) return outputs;
    // enlarge takes a factor (2, 4, 8, 16) where FreeImage_Rescale takes the final size.
    for (int i = 1; i < 5; ++i) outputs[i] = core::enlarge(outputs[0].get(), 1 << i);
    return outputs;
}

// Runs 16 depths x 7 selections x 4 targets, 448 combinations, and compares five outputs in each.
TEST(OutputRescale, FastPathGivesTheLiteralBytes) {
    for (const Depth& depth : depths) {
        const FreeImageBitmap source = make_source(depth);
        ASSERT_NE(nullptr, source) << depth.name;
        for (const Selection& selection : selections) {
            for (int target : targets) {
                // Every kind of output 0 is enlarged at the small targets; the
                // large ones, slow to make the literal way, for one selection.
                const bool enlargements = target <= 7 || &selection == &selections[0];
                // Encoding is kept to small pictures: at target 7 the largest output is 112 pixels
                // a side, at 64 it would be 1024.
                const bool compare_png = target <= 7;
                const Outputs expected = literal_outputs(source.get(), selection, target, enlargements);
                const Outputs actual = fast_outputs(source.get(), selection, target, enlargements);
                // Outputs skipped on both sides are null in both arrays, which bitmap_difference
                // counts as equal.
                for (int i = 0; i < 5; ++i) {
                    const std::string diff = bitmap_difference(expected[i].get(), actual[i].get(), compare_png);
                    EXPECT_EQ("", diff) << depth.name << ", selection " << selection.name << ", target " << target
                                        << ", output " << i;
                }
            }
        }
    }
}

}  // namespace
