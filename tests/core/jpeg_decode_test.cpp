// The editor's own JPEG decode against FreeImage's: the same bitmap byte for
// byte (pixels, palette, resolution, metadata and the PNG FreeImage saves of
// it) over the kinds of JPEG a camera or an editor writes.

#include "core/picture/jpeg_decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bitmap_difference.h"
#include "core/free_image_bitmap.h"
#include "core/free_image_memory.h"
#include "core/picture/bitmap_preview.h"
#include "core/reduction/preview_fit.h"
#include "core/reduction/preview_reduction.h"

namespace {

// Shading, sharp edges and grain, in colour or grey.
core::FreeImageBitmap picture(int width, int height, bool grey) {
    core::FreeImageBitmap bitmap(FreeImage_Allocate(width, height, 24));
    for (int y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width; ++x) {
            // The unsigned products wrap, and the shift keeps their top 4 bits: repeatable grain
            // from 0 to 15 with no generator state.
            const int grain = static_cast<int>(((x * 2654435761u) ^ (y * 40503u)) >> 28);
            // Tiles of 13 x 7 pixels, every third one flat green, so their borders do not line up
            // with JPEG's 8 x 8 blocks.
            const bool edge = (x / 13 + y / 7) % 3 == 0;
            // The mask lets the sum wrap instead of clamping: near the right side 254 + 15 = 269
            // becomes 13, which adds harsh jumps to the smooth ramp.
            row[3 * x + FI_RGBA_RED] = static_cast<BYTE>((x * 255 / width + grain) & 0xff);
            row[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>(edge ? 230 : y * 200 / height);
            row[3 * x + FI_RGBA_BLUE] = static_cast<BYTE>((x + y) * 3 & 0xff);
        }
    }
    // The grey copy is made before reset lets go of the colour bitmap it is read from.
    if (grey) bitmap.reset(FreeImage_ConvertToGreyscale(bitmap.get()));
    return bitmap;
}

// The flags choose quality, chroma subsampling and progressive coding. A failed save gives no
// bytes, which the main test asserts against before it decodes.
core::FileBytes jpeg_bytes(FIBITMAP* bitmap, int flags) {
    struct Closer {
        void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
    };
    const std::unique_ptr<FIMEMORY, Closer> memory(FreeImage_OpenMemory());
    if (!FreeImage_SaveToMemory(FIF_JPEG, bitmap, memory.get(), flags)) return {};
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory.get(), &data, &size);
    // Copied while the stream is still open, since data points into it.
    return core::FileBytes(data, data + size);
}

// Each case is encoded once, shortened if asked, and then decoded from the same bytes by FreeImage
// and by decode_jpeg. What FreeImage makes of a file is the reference, even for one that ends
// early.
TEST(JpegDecode, GivesFreeImagesBitmapByteForByte) {
    const struct {
        const char* what;
        int width, height;
        bool grey;
        int flags;
        bool with_metadata;
        // How much of the encoded file is kept, counted from its start, so the headers survive and
        // the picture data loses its end.
        std::size_t cut_to_percent;  // 100: whole
    } cases[] = {
        {"baseline 4:2:0", 333, 211, false, JPEG_DEFAULT, false, 100},
        // Big enough for preview blocks of 3 x 3, the last ones cut.
        {"baseline, 1001 x 700", 1001, 700, false, JPEG_DEFAULT, false, 100},
        {"4:4:4 at quality 100", 64, 48, false, JPEG_QUALITYSUPERB | JPEG_SUBSAMPLING_444, false, 100},
        {"4:2:2", 97, 61, false, JPEG_SUBSAMPLING_422, false, 100},
        {"progressive", 250, 190, false, JPEG_PROGRESSIVE, false, 100},
        {"grey", 123, 77, true, JPEG_DEFAULT, false, 100},
        {"one pixel", 1, 1, false, JPEG_DEFAULT, false, 100},
        {"resolution and a comment", 80, 60, false, JPEG_DEFAULT, true, 100},
        {"cut short", 300, 200, false, JPEG_DEFAULT, false, 70},
        {"grey, cut short", 300, 200, true, JPEG_DEFAULT, false, 80},
    };
    for (const auto& c : cases) {
        core::FreeImageBitmap source = picture(c.width, c.height, c.grey);
        if (c.with_metadata) {
            FreeImage_SetDotsPerMeterX(source.get(), 11811);  // 300 dpi
            // About 150 dpi, unlike the other axis, so that swapped axes would show.
            FreeImage_SetDotsPerMeterY(source.get(), 5906);
            FITAG* tag = FreeImage_CreateTag();
            const std::string comment = "made for a test";
            FreeImage_SetTagKey(tag, "Comment");
            FreeImage_SetTagType(tag, FIDT_ASCII);
            // The count includes the closing zero. Count and length are set before the value,
            // because FreeImage_SetTagValue checks them against each other and copies that many
            // bytes.
            FreeImage_SetTagCount(tag, static_cast<DWORD>(comment.size() + 1));
            FreeImage_SetTagLength(tag, static_cast<DWORD>(comment.size() + 1));
            FreeImage_SetTagValue(tag, comment.c_str());
            FreeImage_SetMetadata(FIMD_COMMENTS, source.get(), "Comment", tag);
            // The bitmap holds its own copy of the tag, so this one must be freed here.
            FreeImage_DeleteTag(tag);
        }
        core::FileBytes bytes = jpeg_bytes(source.get(), c.flags);
        ASSERT_FALSE(bytes.empty()) << c.what;
        // Multiplied before dividing: 70 / 100 in whole numbers would be 0 and empty the file.
        bytes.resize(bytes.size() * c.cut_to_percent / 100);

        const core::FreeImageMemory memory = core::open_free_image_memory(bytes);
        const core::FreeImageBitmap expected(FreeImage_LoadFromMemory(FIF_JPEG, memory.get(), 0));
        ASSERT_TRUE(expected) << c.what;
        // The preview's blocks as the editor asks for them.
        const core::PreviewFit fit = core::fit_preview(c.width, c.height);
        const int factor = core::preview_reduction_factor(c.width, c.height, fit.rect.width(), fit.rect.height());
        const core::JpegDecode ours = core::decode_jpeg(bytes, c.width, c.height, factor);
        // A shortened file must still count as decoded; only cut_short tells it from a whole one.
        ASSERT_EQ(static_cast<int>(ours.outcome), static_cast<int>(core::JpegDecode::Outcome::decoded)) << c.what;
        EXPECT_EQ(test_support::bitmap_difference(expected.get(), ours.bitmap.get(), true), "") << c.what;
        EXPECT_EQ(ours.cut_short, c.cut_to_percent < 100) << c.what;
        // Summed row by row while decoding: the blocks of the finished bitmap.
        if (c.grey) {
            // A grey picture comes back without a preview from the decoder, so there is nothing to
            // compare.
            EXPECT_TRUE(ours.preview.is_empty()) << c.what;
        } else {
            // Built from the finished bitmap without being handed factor, so the equal sizes below
            // also show that both ways settle on the same blocks.
            const base::PixelBuffer expected_preview = core::preview_from_bitmap(ours.bitmap.get());
            ASSERT_EQ(ours.preview.width(), expected_preview.width()) << c.what;
            ASSERT_EQ(ours.preview.height(), expected_preview.height()) << c.what;
            for (int y = 0; y < expected_preview.height(); ++y) {
                // Only the three bytes of each pixel are compared, not what may follow them in a
                // row. The sizes were asserted first, so both buffers have this row.
                ASSERT_EQ(0, std::memcmp(ours.preview.row(y), expected_preview.row(y),
                                         static_cast<std::size_t>(expected_preview.width()) * 3))
                    << c.what << ": preview row " << y;
            }
        }
        // Checked against fixed numbers as well, since the comparison above would also pass if
        // both decodes had lost the resolution or the comment.
        if (c.with_metadata) {
            EXPECT_EQ(FreeImage_GetDotsPerMeterX(ours.bitmap.get()), 11811u) << c.what;
            EXPECT_EQ(FreeImage_GetMetadataCount(FIMD_COMMENTS, ours.bitmap.get()), 1u) << c.what;
        }
    }
}

// Two refusals: a sound file whose header says 40 x 30 when the caller expects 41 x 30, and a file
// that breaks off before it describes a picture.
TEST(JpegDecode, RefusesWhatIsNoPictureOfTheHeadersSize) {
    const core::FileBytes bytes = jpeg_bytes(picture(40, 30, false).get(), JPEG_DEFAULT);
    EXPECT_EQ(static_cast<int>(core::decode_jpeg(bytes, 41, 30, 0).outcome),
              static_cast<int>(core::JpegDecode::Outcome::failed));
    // The first 20 bytes are the start marker and the 18-byte JFIF segment libjpeg writes. The
    // 0xff bytes after them read as padding before a marker that never comes, so no picture size
    // is found.
    core::FileBytes damaged(bytes.begin(), bytes.begin() + 20);
    damaged.insert(damaged.end(), 64, 0xff);
    const core::JpegDecode refused = core::decode_jpeg(damaged, 40, 30, 0);
    EXPECT_EQ(static_cast<int>(refused.outcome), static_cast<int>(core::JpegDecode::Outcome::failed));
    // A refusal must not hand over a half-made bitmap.
    EXPECT_FALSE(refused.bitmap);
}

}  // namespace
