// The output files written straight from output 0 against FreeImage's own
// PNG writer given the enlarged bitmap: the same bytes for every kind of
// output, size, enlargement, kind of rows and metadata.

#include "core/files/direct_png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/files/output_png.h"
#include "core/files/png_palette_chunk.h"
#include "core/free_image_bitmap.h"
#include "core/reduction/output_rescale.h"
#include "fixed_sequence.h"

namespace {

using core::FreeImageBitmap;

// Encodes small generated bitmaps with core::encode_output_png and compares the bytes with a
// reference PNG made by FreeImage from the same bitmap. The constant tables of kinds, rows and
// sizes feed make_bitmap, which fills each bitmap the same way on each run. free_image_png builds
// the reference, enlarging first when the factor is above 1, and first_difference turns a mismatch
// into a short text, so an empty string means equal files. The first test crosses the tables; the
// other two add metadata, or properties that can_encode_direct_png refuses.
enum class Kind { rgb, rgba, opaque_rgba, grey, inverted_grey, indexed, indexed_transparent, indexed_grey };

struct KindCase {
    const char* name;
    Kind kind;
    int bpp;
    // Chooses enlarge_indexed over enlarge for the reference, and a palette entry count other than
    // 0 for the encoder.
    bool indexed;
};

// The order matters: the later tests pick kinds[0], kinds[3] and kinds[6] by position, so a new
// kind belongs at the end.
const KindCase kinds[] = {
    {"24-bit", Kind::rgb, 24, false},
    {"32-bit with alpha", Kind::rgba, 32, false},
    {"32-bit all opaque", Kind::opaque_rgba, 32, false},
    {"8-bit grey", Kind::grey, 8, false},
    {"8-bit grey, white is zero", Kind::inverted_grey, 8, false},
    {"indexed", Kind::indexed, 8, true},
    {"indexed with a transparent entry", Kind::indexed_transparent, 8, true},
    // A palette that happens to be the grey ramp: FreeImage writes grey levels.
    {"indexed on the grey ramp", Kind::indexed_grey, 8, true},
};

enum class Rows { noise, flat, black, stripes, smooth };

struct RowsCase {
    const char* name;
    Rows rows;
};

const RowsCase row_kinds[] = {
    {"noise", Rows::noise},
    {"flat", Rows::flat},
    {"black", Rows::black},
    // Whole rows of zeros between coloured ones, and repeated rows.
    {"stripes", Rows::stripes},
    {"smooth", Rows::smooth},
};

struct SizeCase {
    int width, height;
};

// Widths 1, 5 and 7 leave padding at the end of 24-bit and 8-bit rows, since FreeImage aligns rows
// to 4 bytes: 7 pixels of 24 bits take 21 bytes in a row of 24.
const SizeCase sizes[] = {{1, 1}, {1, 5}, {5, 1}, {7, 3}, {32, 32}, {64, 48}};

// Only noise draws from the sequence; the other patterns depend on position and channel alone.
std::uint8_t value_at(Rows rows, int x, int y, int channel, test_support::Sequence& sequence) {
    switch (rows) {
    case Rows::noise: return static_cast<std::uint8_t>(sequence.next());
    case Rows::flat: return static_cast<std::uint8_t>(90 + 40 * channel);
    case Rows::black: return 0;
    // The test for zero rows comes before the one for even rows, so the pattern repeats every 6
    // rows: 200, 0, 200, 17 + x % 4, 0, 17 + x % 4 for channel 0.
    case Rows::stripes: return y % 3 == 1 ? 0 : static_cast<std::uint8_t>(y % 2 == 0 ? 200 - channel : 17 + x % 4);
    // Wraps at 256: x 63, y 47, channel 0 gives 189 + 94 = 283, stored as 27.
    case Rows::smooth: return static_cast<std::uint8_t>(x * 3 + y * 2 + channel * 50);
    }
    return 0;
}

FreeImageBitmap make_bitmap(const KindCase& kind, Rows rows, int width, int height) {
    FreeImageBitmap bitmap(FreeImage_Allocate(width, height, kind.bpp));
    // The seed depends on size and depth only, so all the 8-bit kinds of one size share the same
    // noise.
    test_support::Sequence sequence(static_cast<std::uint32_t>(width * 131 + height * 7 + kind.bpp));
    const int bytes = kind.bpp / 8;
    for (int y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < bytes; ++c) row[x * bytes + c] = value_at(rows, x, y, c, sequence);
            if (kind.kind == Kind::opaque_rgba) row[x * bytes + FI_RGBA_ALPHA] = 255;
            // Mixes opaque pixels with whatever alpha the pattern gave. At 1 x 1 the only pixel
            // has x + y = 0, so that bitmap is wholly opaque.
            if (kind.kind == Kind::rgba && (x + y) % 3 == 0) row[x * bytes + FI_RGBA_ALPHA] = 255;
        }
    }
    // Null for 24 and 32 bits, which have no palette; the loop's condition then skips the filling.
    RGBQUAD* palette = FreeImage_GetPalette(bitmap.get());
    for (int i = 0; palette != nullptr && i < 256; ++i) {
        const BYTE level = static_cast<BYTE>(kind.kind == Kind::inverted_grey ? 255 - i : i);
        palette[i] = RGBQUAD{level, level, level, 0};
        if (kind.kind == Kind::indexed || kind.kind == Kind::indexed_transparent) {
            // Three different slopes keep the palette off the grey ramp. The first wraps: entry 37
            // gets 259 - 256 = 3, then 218 and 12.
            palette[i] = RGBQUAD{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 3), 0};
        }
    }
    if (kind.kind == Kind::indexed_transparent) {
        // Alpha for entries 0 to 4: entry 2 is fully transparent and entry 4 about half.
        BYTE table[5] = {255, 255, 0, 255, 128};
        FreeImage_SetTransparencyTable(bitmap.get(), table, 5);
    }
    return bitmap;
}

// What the program wrote before: the enlarged bitmap made, then FreeImage's
// PNG writer at its defaults (and an indexed palette cut to its entries).
std::vector<std::uint8_t> free_image_png(FIBITMAP* bitmap, int factor, bool indexed, int palette_entries) {
    // Stays empty at factor 1, and the caller's bitmap is then saved as it is.
    FreeImageBitmap enlarged;
    if (factor > 1) enlarged = indexed ? core::enlarge_indexed(bitmap, factor) : core::enlarge(bitmap, factor);
    FIMEMORY* memory = FreeImage_OpenMemory(nullptr, 0);
    std::vector<std::uint8_t> png;
    BYTE* data = nullptr;
    DWORD size = 0;
    if (FreeImage_SaveToMemory(FIF_PNG, enlarged ? enlarged.get() : bitmap, memory, 0) &&
        FreeImage_AcquireMemory(memory, &data, &size)) {
        // Copied out before the stream is closed, because the acquired pointer refers to the
        // stream's own memory.
        png.assign(data, data + size);
    }
    FreeImage_CloseMemory(memory);
    // A failure empties the result, which first_difference reports instead of comparing.
    if (indexed && !core::shorten_palette_chunk(png, palette_entries)) png.clear();
    return png;
}

// Where two files first differ, or "" when they are the same.
std::string first_difference(const std::vector<std::uint8_t>& ours, const std::vector<std::uint8_t>& theirs) {
    // Must come first: two empty files would otherwise count as equal and the test would pass with
    // nothing written.
    if (theirs.empty()) return "FreeImage wrote nothing";
    for (std::size_t i = 0; i < ours.size() && i < theirs.size(); ++i) {
        if (ours[i] != theirs[i]) return "byte " + std::to_string(i) + " of " + std::to_string(theirs.size());
    }
    // Reached when the common length matches, so this catches a file that is only the beginning of
    // the other.
    if (ours.size() != theirs.size()) {
        return std::to_string(ours.size()) + " bytes instead of " + std::to_string(theirs.size());
    }
    return "";
}

TEST(DirectPng, EveryOutputGivesFreeImagesBytes) {
    for (const KindCase& kind : kinds) {
        for (const RowsCase& rows : row_kinds) {
            for (const SizeCase& size : sizes) {
                const FreeImageBitmap bitmap = make_bitmap(kind, rows.rows, size.width, size.height);
                // encode_output_png also accepts bitmaps that this check refuses, as the last test
                // shows, so equal bytes alone would not prove that the direct writer can take this
                // one.
                ASSERT_TRUE(core::can_encode_direct_png(bitmap.get(), kind.indexed)) << kind.name;
                const int entries = kind.indexed ? 200 : 0;
                for (int factor = 1; factor <= 16; factor *= 2) {
                    const std::string name = std::string(kind.name) + ", " + rows.name + ", " +
                                             std::to_string(size.width) + " x " + std::to_string(size.height) + ", x" +
                                             std::to_string(factor);
                    std::vector<std::uint8_t> ours;
                    ASSERT_TRUE(core::encode_output_png(bitmap.get(), factor, entries, ours)) << name;
                    EXPECT_EQ(first_difference(ours, free_image_png(bitmap.get(), factor, kind.indexed, entries)), "")
                        << name;
                }
            }
        }
    }
}

void set_text(FIBITMAP* bitmap, FREE_IMAGE_MDMODEL model, const char* key, const char* value) {
    FITAG* tag = FreeImage_CreateTag();
    FreeImage_SetTagKey(tag, key);
    FreeImage_SetTagType(tag, FIDT_ASCII);
    // Counts the terminating zero: "somebody" has length 9. An ASCII tag has one byte per element,
    // so the count below is the same number.
    const DWORD length = static_cast<DWORD>(std::string(value).size() + 1);
    FreeImage_SetTagLength(tag, length);
    FreeImage_SetTagCount(tag, length);
    // Comes after type, length and count, which FreeImage uses to check and copy the value.
    FreeImage_SetTagValue(tag, value);
    FreeImage_SetMetadata(model, bitmap, key, tag);
    // FreeImage_SetMetadata stores its own copy of the tag, so this one is still ours to delete.
    FreeImage_DeleteTag(tag);
}

TEST(DirectPng, MetadataAndResolutionAreWrittenAsFreeImageWritesThem) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*set)(FIBITMAP*);
    };
    const Case cases[] = {
        {"comments",
         [](FIBITMAP* b) {
             set_text(b, FIMD_COMMENTS, "Comment", "made from a photo");
             set_text(b, FIMD_COMMENTS, "Author", "somebody");
         }},
        {"an XMP packet", [](FIBITMAP* b) { set_text(b, FIMD_XMP, "XMLPacket", "<x:xmpmeta>pixel</x:xmpmeta>"); }},
        {"an Exif date", [](FIBITMAP* b) { set_text(b, FIMD_EXIF_MAIN, "DateTime", "2026:12:31 23:59:58"); }},
        {"an Exif date that is not one", [](FIBITMAP* b) { set_text(b, FIMD_EXIF_MAIN, "DateTime", "yesterday"); }},
        {"no resolution",
         [](FIBITMAP* b) {
             // A newly allocated bitmap has a default resolution, so having none takes an explicit
             // 0 in both directions.
             FreeImage_SetDotsPerMeterX(b, 0);
             FreeImage_SetDotsPerMeterY(b, 0);
         }},
        {"300 dpi",
         [](FIBITMAP* b) {
             // Dots per metre: 300 / 0.0254 is 11811 when rounded.
             FreeImage_SetDotsPerMeterX(b, 11811);
             FreeImage_SetDotsPerMeterY(b, 11811);
         }},
    };
    for (const Case& c : cases) {
        for (const KindCase& kind : {kinds[0], kinds[6]}) {
            const FreeImageBitmap bitmap = make_bitmap(kind, Rows::smooth, 9, 6);
            c.set(bitmap.get());
            const int entries = kind.indexed ? 16 : 0;
            // Factor 1 saves the bitmap itself as the reference; factor 4 also needs the metadata
            // to come through the enlargement.
            for (int factor : {1, 4}) {
                std::vector<std::uint8_t> ours;
                ASSERT_TRUE(core::encode_output_png(bitmap.get(), factor, entries, ours)) << c.name;
                EXPECT_EQ(first_difference(ours, free_image_png(bitmap.get(), factor, kind.indexed, entries)), "")
                    << kind.name << " with " << c.name << ", x" << factor;
            }
        }
    }
}

TEST(DirectPng, BitmapsItCannotWriteAreLeftToFreeImageWithTheSameResult) {
    // A background colour and a transparent grey bitmap do not survive an
    // enlargement the same way: FreeImage writes those from the enlarged bitmap.
    FreeImageBitmap background = make_bitmap(kinds[0], Rows::noise, 6, 4);
    RGBQUAD colour{10, 20, 30, 0};
    FreeImage_SetBackgroundColor(background.get(), &colour);
    FreeImageBitmap transparent_grey = make_bitmap(kinds[3], Rows::noise, 6, 4);
    // Makes grey level 0 transparent and leaves level 1 opaque.
    BYTE table[2] = {0, 255};
    FreeImage_SetTransparencyTable(transparent_grey.get(), table, 2);
    for (FIBITMAP* bitmap : {background.get(), transparent_grey.get()}) {
        EXPECT_FALSE(core::can_encode_direct_png(bitmap, false));
        for (int factor : {1, 8}) {
            std::vector<std::uint8_t> ours;
            // Refusal by the direct writer is not a failure here: encoding must still succeed, at
            // factor 1 as well as 8.
            ASSERT_TRUE(core::encode_output_png(bitmap, factor, 0, ours));
            EXPECT_EQ(first_difference(ours, free_image_png(bitmap, factor, false, 0)), "") << "x" << factor;
        }
    }
}

}  // namespace
