#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/picture/load_picture.h"
#include "core/reduction/preview_fit.h"
#include "document_test_support.h"
#include "gfx/image_file.h"

namespace {

using test_support::Bgra;

struct Rgb {
    int r, g, b;
};

// The screen decode's pixel at (x, y), whatever its byte order.
Rgb screen_pixel(const base::PixelBuffer& pixels, int x, int y) {
    const std::uint8_t* p = pixels.row(y) + x * base::bytes_per_pixel(pixels.format());
    switch (pixels.format()) {
    case base::PixelFormat::bgr24:
    case base::PixelFormat::bgra32: return {p[2], p[1], p[0]};
    case base::PixelFormat::rgb24:
    case base::PixelFormat::rgba32: break;
    }
    return {p[0], p[1], p[2]};
}

bool near(const Rgb& actual, const Rgb& expected, int tolerance) {
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

std::string describe(const Rgb& c) {
    return "(r " + std::to_string(c.r) + ", g " + std::to_string(c.g) + ", b " + std::to_string(c.b) + ")";
}

void save(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, const std::string& path) {
    ASSERT_TRUE(FreeImage_Save(format, bitmap, path.c_str(), 0)) << path;
}

// 16 x 16, top half red, bottom half blue: the block edges of JPEG keep it clean.
constexpr int picture_size = 16;

core::FreeImageBitmap fixture_picture() { return test_support::make_red_over_blue(picture_size, picture_size); }

void write_picture(const std::string& path, const std::string& kind) {
    const core::FreeImageBitmap picture = fixture_picture();
    if (kind == "png") save(picture.get(), FIF_PNG, path);
    if (kind == "jpeg") save(picture.get(), FIF_JPEG, path);
    if (kind == "targa") save(picture.get(), FIF_TARGA, path);
    if (kind == "pcx") test_files::write_pcx(picture.get(), path);
    if (kind == "bmp") save(picture.get(), FIF_BMP, path);
    if (kind == "tiff") test_files::write_bytes(path, test_files::tiff_bytes(picture.get()));
    if (kind == "gif") {
        const core::FreeImageBitmap palette(FreeImage_ColorQuantize(picture.get(), FIQ_WUQUANT));
        save(palette.get(), FIF_GIF, path);
    }
}

struct LoadCase {
    const char* name;  // the file's name
    const char* kind;  // what is written into it
};

TEST(Load, ReadsTheSixExtensionsInAnyCase) {
    const LoadCase cases[] = {
        {"picture.png", "png"},   {"picture.jpg", "jpeg"},    {"picture.jpeg", "jpeg"},
        {"picture.tga", "targa"}, {"picture.targa", "targa"}, {"picture.pcx", "pcx"},
        {"PHOTO.JPG", "jpeg"},    {"Picture.Png", "png"},     {"name.with.dots.tga", "targa"},
    };
    test_support::TempFolder folder;
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        write_picture(path, c.kind);

        auto loaded = core::load_picture(path, gfx::decode_image_memory);
        ASSERT_TRUE(loaded.ok());
        FIBITMAP* bitmap = loaded.value().bitmap.get();

        // Both decodes hold the picture upright: red on top.
        ASSERT_NE(nullptr, bitmap);
        ASSERT_EQ(static_cast<unsigned>(picture_size), FreeImage_GetWidth(bitmap));
        ASSERT_EQ(static_cast<unsigned>(picture_size), FreeImage_GetHeight(bitmap));
        const Bgra top = test_support::pixel_at(bitmap, 0, 0);
        const Bgra bottom = test_support::pixel_at(bitmap, 0, picture_size - 1);
        EXPECT_TRUE(near(Rgb{top.r, top.g, top.b}, Rgb{255, 0, 0}, 8))
            << "FreeImage top " << test_support::describe(top);
        EXPECT_TRUE(near(Rgb{bottom.r, bottom.g, bottom.b}, Rgb{0, 0, 255}, 8))
            << "FreeImage bottom " << test_support::describe(bottom);

        const base::PixelBuffer& pixels = loaded.value().preview;
        ASSERT_EQ(picture_size, pixels.width());
        ASSERT_EQ(picture_size, pixels.height());
        EXPECT_TRUE(near(screen_pixel(pixels, 0, 0), Rgb{255, 0, 0}, 8))
            << "screen top " << describe(screen_pixel(pixels, 0, 0));
        EXPECT_TRUE(near(screen_pixel(pixels, 0, picture_size - 1), Rgb{0, 0, 255}, 8))
            << "screen bottom " << describe(screen_pixel(pixels, 0, picture_size - 1));
    }
}

TEST(Load, StartsWithTheWholePictureAt32By32AndZoom2) {
    test_support::TempFolder folder;
    const std::string path = folder.file("wide.png");
    save(test_support::make_red_over_blue(640, 480).get(), FIF_PNG, path);

    editor::ImageDocument document;
    ASSERT_TRUE(document.load(path));
    EXPECT_EQ(0, document.selection().left);
    EXPECT_EQ(0, document.selection().top);
    EXPECT_EQ(640, document.selection().right);
    EXPECT_EQ(480, document.selection().bottom);
    EXPECT_EQ(32, document.target_size());
    EXPECT_EQ(32, document.target_size());
    EXPECT_EQ(2, document.zoom());
    for (int i = 0; i < editor::ImageDocument::output_count; ++i) {
        ASSERT_NE(nullptr, document.pixelation().output(i)) << "output " << i;
        EXPECT_EQ(32u << i, FreeImage_GetWidth(document.pixelation().output(i))) << "output " << i;
        EXPECT_EQ(32u << i, FreeImage_GetHeight(document.pixelation().output(i))) << "output " << i;
    }
    editor::EditorView view(document, gfx::Canvas());
    EXPECT_EQ(32, view.output_image().width());
    test_support::expect_zoomed_image_shows_output(view);
    EXPECT_EQ(10.0f, document.preview().rect().left);
    EXPECT_EQ(10.0f, document.preview().rect().top);
    EXPECT_EQ(310.0f, document.preview().rect().right);
    EXPECT_EQ(235.0f, document.preview().rect().bottom);
    EXPECT_EQ(2.1333334f, document.preview().scale_x());
    EXPECT_EQ(2.1333334f, document.preview().scale_y());
    // Reduced by 2 for the preview, drawn smoothly.
    EXPECT_EQ(320, view.source_image().pixels().width());
    EXPECT_EQ(240, view.source_image().pixels().height());
    EXPECT_EQ(gfx::Sampling::smooth, view.source_image().sampling());
}

TEST(Load, BigPictureIsReducedToItsPreviewWithMeanColours) {
    // Alternate columns of two colours; 1200 x 800 reduces by 4.
    test_support::TempFolder folder;
    const std::string path = folder.file("big.png");
    save(test_support::make_bitmap(1200, 800, 24,
                                   [](int x, int) {
                                       return x % 2 == 0 ? Bgra{200, 0, 10, 255} : Bgra{0, 100, 50, 255};
                                   })
             .get(),
         FIF_PNG, path);

    editor::ImageDocument document;
    ASSERT_TRUE(document.load(path));
    const editor::EditorView view(document, gfx::Canvas());
    const base::PixelBuffer& pixels = view.source_image().pixels();
    EXPECT_EQ(300, pixels.width());
    EXPECT_EQ(200, pixels.height());
    EXPECT_GE(pixels.width(), document.preview().rect().width());
    EXPECT_GE(pixels.height(), document.preview().rect().height());
    for (const auto& at : {std::pair<int, int>{0, 0}, {299, 199}, {150, 77}}) {
        const Rgb mean = screen_pixel(pixels, at.first, at.second);
        EXPECT_TRUE(near(mean, Rgb{30, 50, 100}, 0))
            << "at " << at.first << ", " << at.second << ": " << describe(mean);
    }
    EXPECT_EQ(300, view.source_image().width());
}

struct FailureCase {
    const char* name;
    core::LoadFailureKind error;
};

TEST(Load, RefusesFilesItCannotUse) {
    test_support::TempFolder folder;
    const auto write = [&folder](const char* name, const char* kind) { write_picture(folder.file(name), kind); };
    write("picture.bmp", "bmp");
    write("picture.gif", "gif");
    write("picture.tif", "tiff");
    write("png-inside.jpg", "png");
    write("jpeg-inside.png", "jpeg");
    write("no-extension", "png");
    test_files::write_bytes(folder.file("empty.png"), {});
    const std::string text = "not a picture at all, just some words to fill a few lines\n";
    test_files::write_bytes(folder.file("text.tga"), std::vector<std::uint8_t>(text.begin(), text.end()));
    std::filesystem::create_directory(folder.file("folder.png"));

    // Cut short: a PNG anywhere; a JPEG inside its headers.
    const core::FreeImageBitmap noise = test_support::make_bitmap(64, 64, 24, [](int x, int y) {
        return Bgra{std::uint8_t(x * 37 + y), std::uint8_t(x * y), std::uint8_t(y * 11), 255};
    });
    save(noise.get(), FIF_PNG, folder.file("whole.png"));
    save(noise.get(), FIF_JPEG, folder.file("whole.jpg"));
    const std::vector<std::uint8_t> png = test_files::read_bytes(folder.file("whole.png"));
    const std::vector<std::uint8_t> jpeg = test_files::read_bytes(folder.file("whole.jpg"));
    test_files::write_bytes(folder.file("cut.png"),
                            std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2));
    test_files::write_bytes(folder.file("cut-header.jpg"), std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 150));

    const FailureCase cases[] = {
        {"picture.bmp", core::LoadFailureKind::unsupported_format},
        {"picture.gif", core::LoadFailureKind::unsupported_format},
        {"picture.tif", core::LoadFailureKind::unsupported_format},
        {"png-inside.jpg", core::LoadFailureKind::unsupported_format},
        {"jpeg-inside.png", core::LoadFailureKind::unsupported_format},
        {"no-extension", core::LoadFailureKind::unsupported_format},
        {"empty.png", core::LoadFailureKind::unsupported_format},
        {"text.tga", core::LoadFailureKind::unsupported_format},
        {"missing.png", core::LoadFailureKind::unreadable},
        {"folder.png", core::LoadFailureKind::unreadable},
        {"cut.png", core::LoadFailureKind::damaged},
        {"cut-header.jpg", core::LoadFailureKind::damaged},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto loaded = core::load_picture(folder.file(c.name), gfx::decode_image_memory);
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(static_cast<int>(c.error), static_cast<int>(loaded.error().kind));
    }
}

TEST(Load, JpegCutInsideItsImageDataLoadsWithTheRestFilled) {
    // Both decoders fill what is missing and go on, as picture viewers do.
    test_support::TempFolder folder;
    save(test_support::make_red_over_blue(64, 64).get(), FIF_JPEG, folder.file("whole.jpg"));
    const std::vector<std::uint8_t> jpeg = test_files::read_bytes(folder.file("whole.jpg"));
    test_files::write_bytes(folder.file("cut.jpg"),
                            std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() * 9 / 10));

    const auto loaded = core::load_picture(folder.file("cut.jpg"), gfx::decode_image_memory);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(64, loaded.value().preview.width());
}

}  // namespace
