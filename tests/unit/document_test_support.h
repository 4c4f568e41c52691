#pragma once

// Small pictures and folders for the document's tests.

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "editor/display_image.h"
#include "core/free_image_bitmap.h"
#include "editor/editor_view.h"
#include "editor/image_document.h"
#include "test_files.h"

namespace test_support {

using test_files::TempFolder;

struct Bgra {
    std::uint8_t b = 0;
    std::uint8_t g = 0;
    std::uint8_t r = 0;
    std::uint8_t a = 255;
};

inline constexpr Bgra red{0, 0, 255, 255};
inline constexpr Bgra blue{255, 0, 0, 255};

// A 24-bit (or 32-bit) bitmap whose pixel at picture position (x, y), y down
// from the top row, is colour(x, y).
inline core::FreeImageBitmap make_bitmap(int width, int height, int bpp, const std::function<Bgra(int, int)>& colour) {
    core::FreeImageBitmap bitmap(FreeImage_Allocate(width, height, bpp));
    if (!bitmap) return bitmap;
    const int bytes = bpp / 8;
    for (int y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const Bgra c = colour(x, y);
            BYTE* p = row + x * bytes;
            p[FI_RGBA_BLUE] = c.b;
            p[FI_RGBA_GREEN] = c.g;
            p[FI_RGBA_RED] = c.r;
            if (bytes == 4) p[FI_RGBA_ALPHA] = c.a;
        }
    }
    return bitmap;
}

// The view's zoomed image, drawn 2^zoom times larger with nearest sampling
// (each pixel repeated into a square), holds output `zoom`'s display pixels.
inline void expect_zoomed_image_shows_output(editor::EditorView& view) {
    const editor::ImageDocument& document = view.document();
    const int factor = 1 << document.zoom();
    const base::PixelBuffer& small = view.output_image().pixels();
    const gfx::Image expected_image =
        editor::display_image_from_bitmap(document.pixelation().output(document.zoom()), gfx::Canvas());
    const base::PixelBuffer& expected = expected_image.pixels();
    ASSERT_EQ(expected.width(), small.width() * factor) << "zoom " << document.zoom();
    ASSERT_EQ(expected.height(), small.height() * factor) << "zoom " << document.zoom();
    ASSERT_EQ(expected.format(), small.format());
    const int bytes = base::bytes_per_pixel(small.format());
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const std::uint8_t* want = expected.row(y) + x * bytes;
            const std::uint8_t* shown = small.row(y / factor) + (x / factor) * bytes;
            ASSERT_EQ(0, std::memcmp(want, shown, bytes))
                << "zoom " << document.zoom() << ": pixel " << x << ", " << y << " of output " << document.zoom();
        }
    }
}

inline void set_zoom(editor::ImageDocument& document, int zoom) {
    while (document.zoom() < zoom) document.zoom_in();
    while (document.zoom() > zoom) document.zoom_out();
}

// A picture whose top half is red and bottom half blue.
inline core::FreeImageBitmap make_red_over_blue(int width, int height, int bpp = 24) {
    return make_bitmap(width, height, bpp, [height](int, int y) { return y < height / 2 ? red : blue; });
}

// The picture's pixel at (x, y), y down from the top row.
inline Bgra pixel_at(FIBITMAP* bitmap, int x, int y) {
    const int bytes = static_cast<int>(FreeImage_GetBPP(bitmap)) / 8;
    const BYTE* p = FreeImage_GetScanLine(bitmap, FreeImage_GetHeight(bitmap) - 1 - y) + x * bytes;
    return Bgra{p[FI_RGBA_BLUE], p[FI_RGBA_GREEN], p[FI_RGBA_RED],
                static_cast<std::uint8_t>(bytes == 4 ? p[FI_RGBA_ALPHA] : 255)};
}

inline std::string describe(const Bgra& c) {
    return "(b " + std::to_string(c.b) + ", g " + std::to_string(c.g) + ", r " + std::to_string(c.r) + ", a " +
           std::to_string(c.a) + ")";
}

// A document on a given picture, as if loaded, without files or a display:
// selection (0, 0, W, H) at the given target size.
inline void adopt_picture(editor::ImageDocument& document, core::FreeImageBitmap picture, int target = 32) {
    const float width = static_cast<float>(FreeImage_GetWidth(picture.get()));
    const float height = static_cast<float>(FreeImage_GetHeight(picture.get()));
    core::LoadedPicture loaded;
    loaded.bitmap = std::move(picture);
    ASSERT_TRUE(document.open(std::move(loaded)));
    document.set_selection_and_size(base::RectF{0.0f, 0.0f, width, height}, target, target);
}

}  // namespace test_support
