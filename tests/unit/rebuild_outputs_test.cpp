#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "document/display_image.h"
#include "document_test_support.h"

namespace {

using test_support::Bgra;

std::vector<std::uint8_t> row_bytes(const gfx::PixelBuffer& pixels, int row) {
    const std::uint8_t* start = pixels.row(row);
    return {start, start + pixels.width() * gfx::bytes_per_pixel(pixels.format())};
}

std::vector<std::uint8_t> repeated(std::initializer_list<std::uint8_t> pixel, int count) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < count; ++i) bytes.insert(bytes.end(), pixel);
    return bytes;
}

TEST(RebuildOutputs, OutputsAreTheTargetSizeTimesPowersOfTwo) {
    const int targets[] = {1, 32, 64};
    for (int target : targets) {
        for (int zoom = 0; zoom < ImageDocument::output_count; ++zoom) {
            SCOPED_TRACE(testing::Message() << "target " << target << ", zoom " << zoom);
            ImageDocument document;
            document.zoom = zoom;
            test_support::adopt_picture(document, test_support::make_red_over_blue(640, 480), target);
            for (int i = 0; i < ImageDocument::output_count; ++i) {
                ASSERT_NE(nullptr, document.outputs[i]) << "output " << i;
                EXPECT_EQ(static_cast<unsigned>(target << i), FreeImage_GetWidth(document.outputs[i].get()))
                    << "output " << i;
                EXPECT_EQ(static_cast<unsigned>(target << i), FreeImage_GetHeight(document.outputs[i].get()))
                    << "output " << i;
                EXPECT_EQ(24u, FreeImage_GetBPP(document.outputs[i].get())) << "output " << i;
            }
            EXPECT_EQ(target, document.output_image.width());
            EXPECT_EQ(target, document.output_image.height());
            EXPECT_EQ(target << zoom, document.zoomed_image.width());
            EXPECT_EQ(target << zoom, document.zoomed_image.height());
        }
    }
}

TEST(RebuildOutputs, DisplayImagesHoldTheOutputsBottomRowFirst) {
    // A 2 x 2 output whose top row is red and bottom row blue.
    ImageDocument document;
    test_support::adopt_picture(document, test_support::make_red_over_blue(4, 4), 2);
    ASSERT_EQ(2u, FreeImage_GetWidth(document.outputs[0].get()));

    const gfx::PixelBuffer& pixels = document.output_image.pixels();
    ASSERT_EQ(gfx::PixelFormat::bgr24, pixels.format());
    EXPECT_EQ(repeated({255, 0, 0}, 2), row_bytes(pixels, 0)) << "first row: blue";
    EXPECT_EQ(repeated({0, 0, 255}, 2), row_bytes(pixels, 1)) << "second row: red";

    // Zoom 2: the 8 x 8 enlargement, blue in its first four rows.
    const gfx::PixelBuffer& zoomed = document.zoomed_image.pixels();
    ASSERT_EQ(8, zoomed.height());
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(row < 4 ? repeated({255, 0, 0}, 8) : repeated({0, 0, 255}, 8), row_bytes(zoomed, row))
            << "zoomed row " << row;
    }
}

struct RowCase {
    int width;
    int bpp;
    gfx::PixelFormat format;
    unsigned stride;
};

TEST(DisplayImageFromBitmap, CopiesThePackedPartOfEveryStoredRow) {
    const RowCase cases[] = {
        {2, 24, gfx::PixelFormat::bgr24, 8},
        {1, 24, gfx::PixelFormat::bgr24, 4},
        {3, 24, gfx::PixelFormat::bgr24, 12},
        {1, 32, gfx::PixelFormat::bgra32, 4},
        {3, 32, gfx::PixelFormat::bgra32, 12},
    };
    constexpr int height = 3;
    for (const RowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << "-bit, width " << c.width);
        document::FreeImageBitmap bitmap(FreeImage_Allocate(c.width, height, c.bpp));
        ASSERT_EQ(c.stride, FreeImage_GetPitch(bitmap.get()));
        // Distinct bytes everywhere, the row padding included.
        for (int r = 0; r < height; ++r) {
            BYTE* stored = FreeImage_GetScanLine(bitmap.get(), r);
            for (unsigned i = 0; i < c.stride; ++i) stored[i] = static_cast<BYTE>(r * 50 + i + 1);
        }

        const gfx::Image image = display_image_from_bitmap(bitmap.get(), gfx::Canvas());
        const gfx::PixelBuffer& pixels = image.pixels();
        ASSERT_EQ(c.width, image.width());
        ASSERT_EQ(height, image.height());
        ASSERT_EQ(c.format, pixels.format());
        const int packed = c.width * c.bpp / 8;
        for (int r = 0; r < height; ++r) {
            const BYTE* stored = FreeImage_GetScanLine(bitmap.get(), r);
            EXPECT_EQ(std::vector<std::uint8_t>(stored, stored + packed), row_bytes(pixels, r)) << "row " << r;
        }
    }
}

TEST(RebuildOutputs, AlphaGoesThroughEveryOutputAndDisplayImage) {
    constexpr std::uint8_t alpha = 77;
    for (int zoom = 0; zoom < ImageDocument::output_count; ++zoom) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        ImageDocument document;
        document.zoom = zoom;
        test_support::adopt_picture(
            document,
            test_support::make_bitmap(50, 30, 32, [](int x, int) { return Bgra{10, 20, static_cast<std::uint8_t>(x), alpha}; }),
            3);
        for (int i = 0; i < ImageDocument::output_count; ++i) {
            FIBITMAP* output = document.outputs[i].get();
            ASSERT_EQ(32u, FreeImage_GetBPP(output)) << "output " << i;
            for (unsigned y = 0; y < FreeImage_GetHeight(output); ++y) {
                for (unsigned x = 0; x < FreeImage_GetWidth(output); ++x) {
                    ASSERT_EQ(alpha, test_support::pixel_at(output, x, y).a) << "output " << i << " at " << x << ", " << y;
                }
            }
        }
        for (const gfx::Image* image : {&document.output_image, &document.zoomed_image}) {
            const gfx::PixelBuffer& pixels = image->pixels();
            ASSERT_EQ(gfx::PixelFormat::bgra32, pixels.format());
            for (int y = 0; y < pixels.height(); ++y) {
                for (int x = 0; x < pixels.width(); ++x) {
                    ASSERT_EQ(alpha, pixels.row(y)[4 * x + 3]) << "display image at " << x << ", " << y;
                }
            }
        }
    }
}

TEST(RebuildOutputs, DisplayImagesFollowEveryRebuild) {
    // The second rebuild keeps the sizes, so the images are rewritten in
    // place; the third changes them.
    ImageDocument document;
    test_support::adopt_picture(document, test_support::make_red_over_blue(40, 40), 4);
    document.set_selection_and_size(gfx::RectF{0, 0, 40, 10}, -1, -1);  // all red
    for (const gfx::Image* image : {&document.output_image, &document.zoomed_image}) {
        const gfx::PixelBuffer& pixels = image->pixels();
        for (int y = 0; y < pixels.height(); ++y) {
            EXPECT_EQ(repeated({0, 0, 255}, pixels.width()), row_bytes(pixels, y)) << "row " << y;
        }
    }
    document.set_selection_and_size(gfx::RectF{0, 30, 40, 40}, 2, 3);  // all blue
    ASSERT_EQ(2, document.output_image.width());
    ASSERT_EQ(3, document.output_image.height());
    ASSERT_EQ(8, document.zoomed_image.width());
    for (const gfx::Image* image : {&document.output_image, &document.zoomed_image}) {
        const gfx::PixelBuffer& pixels = image->pixels();
        for (int y = 0; y < pixels.height(); ++y) {
            EXPECT_EQ(repeated({255, 0, 0}, pixels.width()), row_bytes(pixels, y)) << "row " << y;
        }
    }
}

struct OtherDepthCase {
    const char* name;
    FREE_IMAGE_TYPE type;
    int bpp;
};

TEST(DisplayImageFromBitmap, OtherDepthsBecome32BitsForTheScreen) {
    const OtherDepthCase cases[] = {
        {"8-bit grey", FIT_BITMAP, 8},   {"1-bit", FIT_BITMAP, 1},       {"4-bit", FIT_BITMAP, 4},
        {"16-bit 565", FIT_BITMAP, 16},  {"16-bit grey", FIT_UINT16, 16}, {"48-bit", FIT_RGB16, 48},
        {"64-bit", FIT_RGBA16, 64},      {"float grey", FIT_FLOAT, 32},   {"float colour", FIT_RGBF, 96},
        {"complex", FIT_COMPLEX, 128},
    };
    for (const OtherDepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        document::FreeImageBitmap bitmap(FreeImage_AllocateT(c.type, 5, 3, c.bpp));
        ASSERT_NE(nullptr, bitmap);
        gfx::Image image = display_image_from_bitmap(bitmap.get(), gfx::Canvas());
        EXPECT_EQ(5, image.width());
        EXPECT_EQ(3, image.height());
        EXPECT_EQ(gfx::PixelFormat::bgra32, image.pixels().format());
        // And again in place.
        document::update_display_image(image, bitmap.get(), gfx::Canvas());
        EXPECT_EQ(5, image.width());
    }
}

TEST(DisplayImageFromBitmap, GreyLevelsShowAsGrey) {
    document::FreeImageBitmap grey(FreeImage_Allocate(2, 1, 8));
    FreeImage_GetScanLine(grey.get(), 0)[0] = 40;
    FreeImage_GetScanLine(grey.get(), 0)[1] = 200;
    const gfx::Image image = display_image_from_bitmap(grey.get(), gfx::Canvas());
    EXPECT_EQ((std::vector<std::uint8_t>{40, 40, 40, 255, 200, 200, 200, 255}), row_bytes(image.pixels(), 0));
}

}  // namespace
