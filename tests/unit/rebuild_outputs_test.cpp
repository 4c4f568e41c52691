#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "editor/display_image.h"
#include "editor/editor_view.h"
#include "document_test_support.h"

namespace {

using test_support::Bgra;

std::vector<std::uint8_t> row_bytes(const base::PixelBuffer& pixels, int row) {
    const std::uint8_t* start = pixels.row(row);
    return {start, start + pixels.width() * base::bytes_per_pixel(pixels.format())};
}

std::vector<std::uint8_t> repeated(const std::vector<std::uint8_t>& pixel, int count) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < count; ++i) bytes.insert(bytes.end(), pixel.begin(), pixel.end());
    return bytes;
}

TEST(RebuildOutputs, OutputsAreTheTargetSizeTimesPowersOfTwo) {
    const int targets[] = {1, 32, 64};
    for (int target : targets) {
        for (int zoom = 0; zoom < editor::ImageDocument::output_count; ++zoom) {
            SCOPED_TRACE(testing::Message() << "target " << target << ", zoom " << zoom);
            editor::ImageDocument document;
            test_support::set_zoom(document, zoom);
            test_support::adopt_picture(document, test_support::make_red_over_blue(640, 480), target);
            editor::EditorView view(document, gfx::Canvas());
            for (int i = 0; i < editor::ImageDocument::output_count; ++i) {
                ASSERT_NE(nullptr, document.pixelation().output(i)) << "output " << i;
                EXPECT_EQ(static_cast<unsigned>(target << i), FreeImage_GetWidth(document.pixelation().output(i)))
                    << "output " << i;
                EXPECT_EQ(static_cast<unsigned>(target << i), FreeImage_GetHeight(document.pixelation().output(i)))
                    << "output " << i;
                EXPECT_EQ(24u, FreeImage_GetBPP(document.pixelation().output(i))) << "output " << i;
            }
            EXPECT_EQ(target, view.output_image().width());
            EXPECT_EQ(target, view.output_image().height());
            test_support::expect_zoomed_image_shows_output(view);
        }
    }
}

TEST(RebuildOutputs, DisplayImagesHoldTheOutputsBottomRowFirst) {
    // A 2 x 2 output whose top row is red and bottom row blue.
    editor::ImageDocument document;
    test_support::adopt_picture(document, test_support::make_red_over_blue(4, 4), 2);
    editor::EditorView view(document, gfx::Canvas());
    ASSERT_EQ(2u, FreeImage_GetWidth(document.pixelation().output(0)));

    const base::PixelBuffer& pixels = view.output_image().pixels();
    ASSERT_EQ(base::PixelFormat::bgr24, pixels.format());
    EXPECT_EQ(repeated({255, 0, 0}, 2), row_bytes(pixels, 0)) << "first row: blue";
    EXPECT_EQ(repeated({0, 0, 255}, 2), row_bytes(pixels, 1)) << "second row: red";

    // Zoom 2: the 8 x 8 enlargement, blue in its first four rows.
    const gfx::Image enlarged = editor::display_image_from_bitmap(document.pixelation().output(2), gfx::Canvas());
    ASSERT_EQ(8, enlarged.pixels().height());
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(row < 4 ? repeated({255, 0, 0}, 8) : repeated({0, 0, 255}, 8), row_bytes(enlarged.pixels(), row))
            << "enlarged row " << row;
    }
    test_support::expect_zoomed_image_shows_output(view);
}

struct RowCase {
    int width;
    int bpp;
    base::PixelFormat format;
    unsigned stride;
};

TEST(DisplayImageFromBitmap, CopiesThePackedPartOfEveryStoredRow) {
    const RowCase cases[] = {
        {2, 24, base::PixelFormat::bgr24, 8},   {1, 24, base::PixelFormat::bgr24, 4},
        {3, 24, base::PixelFormat::bgr24, 12},  {1, 32, base::PixelFormat::bgra32, 4},
        {3, 32, base::PixelFormat::bgra32, 12},
    };
    constexpr int height = 3;
    for (const RowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << "-bit, width " << c.width);
        core::FreeImageBitmap bitmap(FreeImage_Allocate(c.width, height, c.bpp));
        ASSERT_EQ(c.stride, FreeImage_GetPitch(bitmap.get()));
        // Distinct bytes everywhere, the row padding included.
        for (int r = 0; r < height; ++r) {
            BYTE* stored = FreeImage_GetScanLine(bitmap.get(), r);
            for (unsigned i = 0; i < c.stride; ++i) stored[i] = static_cast<BYTE>(r * 50 + i + 1);
        }

        const gfx::Image image = editor::display_image_from_bitmap(bitmap.get(), gfx::Canvas());
        const base::PixelBuffer& pixels = image.pixels();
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
    for (int zoom = 0; zoom < editor::ImageDocument::output_count; ++zoom) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        editor::ImageDocument document;
        test_support::set_zoom(document, zoom);
        test_support::adopt_picture(
            document,
            test_support::make_bitmap(50, 30, 32,
                                      [](int x, int) {
                                          return Bgra{10, 20, static_cast<std::uint8_t>(x), alpha};
                                      }),
            3);
        editor::EditorView view(document, gfx::Canvas());
        for (int i = 0; i < editor::ImageDocument::output_count; ++i) {
            FIBITMAP* output = document.pixelation().output(i);
            ASSERT_EQ(32u, FreeImage_GetBPP(output)) << "output " << i;
            for (unsigned y = 0; y < FreeImage_GetHeight(output); ++y) {
                for (unsigned x = 0; x < FreeImage_GetWidth(output); ++x) {
                    ASSERT_EQ(alpha, test_support::pixel_at(output, x, y).a)
                        << "output " << i << " at " << x << ", " << y;
                }
            }
        }
        const base::PixelBuffer& pixels = view.output_image().pixels();
        ASSERT_EQ(base::PixelFormat::bgra32, pixels.format());
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                ASSERT_EQ(alpha, pixels.row(y)[4 * x + 3]) << "display image at " << x << ", " << y;
            }
        }
    }
}

TEST(RebuildOutputs, DisplayImagesFollowEveryRebuild) {
    // The second rebuild keeps the sizes, so the images are rewritten in
    // place; the third changes them.
    editor::ImageDocument document;
    test_support::adopt_picture(document, test_support::make_red_over_blue(40, 40), 4);
    editor::EditorView view(document, gfx::Canvas());
    document.set_selection_and_size(base::RectF{0, 0, 40, 10}, -1, -1);  // all red
    const auto expect_all = [&view](std::vector<std::uint8_t> bgr) {
        const base::PixelBuffer& pixels = view.output_image().pixels();
        for (int y = 0; y < pixels.height(); ++y) {
            EXPECT_EQ(repeated(bgr, pixels.width()), row_bytes(pixels, y)) << "row " << y;
        }
    };
    expect_all({0, 0, 255});
    document.set_selection_and_size(base::RectF{0, 30, 40, 40}, -1, -1);  // all blue, same size
    expect_all({255, 0, 0});
    document.set_selection_and_size(base::RectF{0, 0, 40, 10}, 2, 2);  // all red, smaller
    ASSERT_EQ(2, view.output_image().width());
    ASSERT_EQ(2, view.output_image().height());
    test_support::expect_zoomed_image_shows_output(view);
    expect_all({0, 0, 255});
}

struct OtherDepthCase {
    const char* name;
    FREE_IMAGE_TYPE type;
    int bpp;
    // Three pixels: dark, light, middle; their grey levels (blue byte) on
    // the screen, or -1 where only "opaque and not blank" is checked.
    std::vector<double> values;
    int dark, light, middle;
};

// Writes values[i] into channel c of pixel i / channels for the pixel types below.
void fill_pixels(FIBITMAP* bitmap, const std::vector<double>& values) {
    BYTE* row = FreeImage_GetScanLine(bitmap, 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        switch (FreeImage_GetImageType(bitmap)) {
        case FIT_UINT16:
        case FIT_RGB16:
        case FIT_RGBA16: reinterpret_cast<WORD*>(row)[i] = static_cast<WORD>(values[i]); break;
        case FIT_FLOAT:
        case FIT_RGBF: reinterpret_cast<float*>(row)[i] = static_cast<float>(values[i]); break;
        default: row[i] = static_cast<BYTE>(values[i]);
        }
    }
}

TEST(DisplayImageFromBitmap, OtherDepthsShowOnTheScreenAs32Bits) {
    const OtherDepthCase cases[] = {
        {"8-bit grey", FIT_BITMAP, 8, {10, 240, 128}, 10, 240, 128},
        {"16-bit grey", FIT_UINT16, 16, {2560, 61440, 32768}, 10, 240, 128},
        {"48-bit", FIT_RGB16, 48, {2560, 2560, 2560, 61440, 61440, 61440, 32768, 32768, 32768}, 10, 240, 128},
        {"64-bit",
         FIT_RGBA16,
         64,
         {2560, 2560, 2560, 65535, 61440, 61440, 61440, 65535, 32768, 32768, 32768, 65535},
         10,
         240,
         128},
        {"float grey", FIT_FLOAT, 32, {0.0, 1.0, 0.5}, 0, 255, 128},
        {"float colour", FIT_RGBF, 96, {0.05, 0.05, 0.05, 0.9, 0.9, 0.9, 0.4, 0.4, 0.4}, -1, -1, -1},
    };
    for (const OtherDepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        core::FreeImageBitmap bitmap(FreeImage_AllocateT(c.type, 3, 1, c.bpp));
        ASSERT_NE(nullptr, bitmap);
        fill_pixels(bitmap.get(), c.values);

        gfx::Image image = editor::display_image_from_bitmap(bitmap.get(), gfx::Canvas());
        ASSERT_EQ(3, image.width());
        ASSERT_EQ(1, image.height());
        ASSERT_EQ(base::PixelFormat::bgra32, image.pixels().format());
        const std::vector<std::uint8_t> row = row_bytes(image.pixels(), 0);
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(255, row[4 * x + 3]) << "alpha of pixel " << x;
        }
        if (c.dark >= 0) {
            EXPECT_EQ(c.dark, row[0]);
            EXPECT_EQ(c.light, row[4]);
            EXPECT_EQ(c.middle, row[8]);
        } else {
            EXPECT_LT(row[0], row[8]);
            EXPECT_LT(row[8], row[4]);
        }

        // Rewritten in place, the same.
        editor::update_display_image(image, bitmap.get(), gfx::Canvas());
        EXPECT_EQ(row, row_bytes(image.pixels(), 0));
    }
}

struct UnusualCase {
    const char* name;
    FREE_IMAGE_TYPE type;
    int bpp;
};

TEST(DisplayImageFromBitmap, EveryOtherPixelTypeGivesAnImageOfItsSize) {
    const UnusualCase cases[] = {
        {"1-bit", FIT_BITMAP, 1},         {"4-bit", FIT_BITMAP, 4},        {"16-bit colour", FIT_BITMAP, 16},
        {"signed 16-bit", FIT_INT16, 16}, {"32-bit grey", FIT_UINT32, 32}, {"double", FIT_DOUBLE, 64},
        {"complex", FIT_COMPLEX, 128},    {"float RGBA", FIT_RGBAF, 128},
    };
    for (const UnusualCase& c : cases) {
        SCOPED_TRACE(c.name);
        core::FreeImageBitmap bitmap(FreeImage_AllocateT(c.type, 5, 3, c.bpp));
        ASSERT_NE(nullptr, bitmap);
        const gfx::Image image = editor::display_image_from_bitmap(bitmap.get(), gfx::Canvas());
        EXPECT_EQ(5, image.width());
        EXPECT_EQ(3, image.height());
        EXPECT_EQ(base::PixelFormat::bgra32, image.pixels().format());
    }
}

}  // namespace
