/*
 * Checks how images take pixels from a buffer, which parts they refuse, and what happens when
 * drawing has no window. The image tests use a default-made canvas, so they need no display.
 * Numbered bytes let a copied part be traced back to its source position, while sharing is shown
 * by comparing row addresses. A last test covers the layout and the initial content of a new
 * buffer.
 */
#include "gfx/image.h"

#include <gtest/gtest.h>

#include "gfx/graphics_error.h"

namespace {

// A 4 by 3 buffer whose every byte tells its own position.
base::PixelBuffer numbered_buffer(base::PixelFormat format) {
    base::PixelBuffer pixels(4, 3, format);
    for (int y = 0; y < pixels.height(); ++y) {
        for (int i = 0; i < pixels.pitch(); ++i) {
            // Row 2, byte 15 of a four-byte format gives 215, the largest value here, so nothing
            // wraps at 256.
            pixels.row(y)[i] = static_cast<std::uint8_t>(y * 100 + i);
        }
    }
    return pixels;
}

TEST(Image, SharesAWholeBufferAndCopiesAPart) {
    const gfx::Canvas no_display;
    const base::PixelBuffer pixels = numbered_buffer(base::PixelFormat::bgr24);

    const gfx::Image whole(no_display, pixels, base::Rect{0, 0, 4, 3});
    // Compares addresses, not content: equal pointers mean no copy was made.
    EXPECT_EQ(whole.pixels().row(0), pixels.row(0));

    // Right and bottom are exclusive, so 1 to 3 gives two columns and two rows.
    const gfx::Image part(no_display, pixels, base::Rect{1, 1, 3, 3});
    ASSERT_EQ(part.width(), 2);
    ASSERT_EQ(part.height(), 2);
    EXPECT_EQ(part.pixels().format(), base::PixelFormat::bgr24);
    for (int y = 0; y < 2; ++y) {
        for (int i = 0; i < 6; ++i) {
            // Skipping one pixel of three bytes starts at byte 3, so the part's first byte is 1 *
            // 100 + 3 = 103.
            EXPECT_EQ(part.pixels().row(y)[i], pixels.row(y + 1)[3 + i]) << "row " << y << " byte " << i;
        }
    }
}

TEST(Image, RefusesAPartOutsideItsBuffer) {
    const gfx::Canvas no_display;
    const base::PixelBuffer pixels = numbered_buffer(base::PixelFormat::rgba32);
    // In turn: left below zero, right past 4, bottom past 3, zero width, and right before left.
    for (const base::Rect part : {base::Rect{-1, 0, 2, 2}, base::Rect{0, 0, 5, 3}, base::Rect{0, 0, 4, 4},
                                  base::Rect{2, 2, 2, 3}, base::Rect{3, 0, 1, 3}}) {
        EXPECT_THROW(gfx::Image(no_display, pixels, part), gfx::GraphicsError)
            << part.left << ", " << part.top << ", " << part.right << ", " << part.bottom;
    }
    // The part matches the empty buffer's bounds exactly, yet is still refused.
    EXPECT_THROW(gfx::Image(no_display, base::PixelBuffer(), base::Rect{0, 0, 0, 0}), gfx::GraphicsError);
}

TEST(Image, DrawingWithoutAWindowThrows) {
    gfx::Canvas no_display;
    const gfx::Image image(no_display, numbered_buffer(base::PixelFormat::rgb24), base::Rect{0, 0, 4, 3});
    EXPECT_THROW(image.draw(no_display, base::RectF{0, 0, 4, 3}), gfx::GraphicsError);
    EXPECT_THROW(no_display.clear(gfx::colors::black), gfx::GraphicsError);
    EXPECT_THROW(no_display.draw_outline(base::RectF{0, 0, 4, 3}, gfx::colors::black), gfx::GraphicsError);
}

TEST(PixelBuffer, NewBuffersArePackedAndZeroFilled) {
    const base::PixelBuffer pixels(5, 3, base::PixelFormat::bgr24);
    // Five pixels of three bytes, with no padding to a multiple of four.
    EXPECT_EQ(pixels.pitch(), 15);
    for (int y = 0; y < 3; ++y) {
        for (int i = 0; i < 15; ++i) {
            ASSERT_EQ(pixels.row(y)[i], 0) << "row " << y << " byte " << i;
        }
    }
}

}  // namespace
