// The preview made from the one decode's bitmap (JPEG and PNG) looks like the
// one the screen decoder's own full decode gave, format by format.

#include <gtest/gtest.h>

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/free_image_bitmap.h"
#include "core/picture/load_picture.h"
#include "core/reduction/preview_fit.h"
#include "core/reduction/preview_reduction.h"
#include "document_test_support.h"
#include "gfx/image_file.h"
#include "hostile_file_support.h"
#include "test_files.h"

namespace {

using test_support::Bgra;

// Smooth shading, a few sharp edges and a little noise: what a photo has.
Bgra photo_like(int x, int y, int width, int height, bool with_alpha) {
    const auto wave = [](double v) { return static_cast<int>(127.5 + 127.5 * std::sin(v)); };
    const std::uint32_t noise =
        (static_cast<std::uint32_t>(x) * 2654435761u) ^ (static_cast<std::uint32_t>(y) * 40503u);
    const int grain = static_cast<int>(noise >> 29) - 4;
    const bool edge = (x / 37 + y / 53) % 3 == 0;
    const auto clamp = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
    Bgra c{clamp(wave(x * 0.011) + grain), clamp(wave(y * 0.017 + 1.0) + (edge ? 60 : 0)),
           clamp(wave((x + y) * 0.007 + 2.0) - grain), 255};
    if (with_alpha) c.a = clamp(x * 255 / std::max(1, width - 1));
    (void)height;
    return c;
}

// A picture's pixels box-averaged to `width` x `height` as RGBA: both previews
// are drawn into the same rectangle, so that is where they are compared.
std::vector<int> drawn(const base::PixelBuffer& pixels, int width, int height) {
    std::vector<int> out;
    const int bytes = base::bytes_per_pixel(pixels.format());
    const bool bgr = pixels.format() == base::PixelFormat::bgr24 || pixels.format() == base::PixelFormat::bgra32;
    for (int v = 0; v < height; ++v) {
        const int y0 = v * pixels.height() / height, y1 = std::max(y0 + 1, (v + 1) * pixels.height() / height);
        for (int u = 0; u < width; ++u) {
            const int x0 = u * pixels.width() / width, x1 = std::max(x0 + 1, (u + 1) * pixels.width() / width);
            long long sums[4] = {0, 0, 0, 0};
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const std::uint8_t* p = pixels.row(y) + x * bytes;
                    const int alpha = bytes == 4 ? p[3] : 255;
                    sums[0] += (bgr ? p[2] : p[0]) * alpha;
                    sums[1] += p[1] * alpha;
                    sums[2] += (bgr ? p[0] : p[2]) * alpha;
                    sums[3] += alpha;
                }
            }
            const long long count = static_cast<long long>(x1 - x0) * (y1 - y0);
            for (int c = 0; c < 3; ++c) out.push_back(sums[3] == 0 ? 0 : static_cast<int>(sums[c] / sums[3]));
            out.push_back(static_cast<int>(sums[3] / count));
        }
    }
    return out;
}

TEST(PreviewOneDecode, LooksLikeTheScreenDecodersPreviewInEveryFormat) {
    const struct {
        const char* what;
        const char* extension;
        FREE_IMAGE_FORMAT format;
        int width, height, bpp;
        bool alpha, grey;
        // Per channel, 0-255, in the drawn preview: the most at any pixel and
        // on average. A JPEG's preview now shows the pixels the outputs are
        // made from, FreeImage's fast integer IDCT without fancy chroma
        // upsampling, where the screen decoder's was libjpeg's accurate one:
        // a few levels apart, most at sharp colour edges of an unreduced
        // picture. The PNG's libpng decode is the screen decoder's own.
        int max_difference;
        double mean_difference;
    } cases[] = {
        {"JPEG, 2400 x 1800", "jpg", FIF_JPEG, 2400, 1800, 24, false, false, 12, 1.0},
        {"JPEG, 1000 x 700", "jpeg", FIF_JPEG, 1000, 700, 24, false, false, 12, 1.0},
        {"grey JPEG", "jpg", FIF_JPEG, 1300, 900, 8, false, true, 12, 1.0},
        {"small JPEG, no reduction", "jpg", FIF_JPEG, 200, 120, 24, false, false, 12, 1.0},
        {"PNG", "png", FIF_PNG, 1210, 800, 24, false, false, 0, 0.0},
        {"PNG with alpha", "png", FIF_PNG, 900, 905, 32, true, false, 0, 0.0},
        {"grey PNG", "png", FIF_PNG, 1000, 640, 8, false, true, 0, 0.0},
        {"small PNG", "png", FIF_PNG, 90, 70, 24, false, false, 0, 0.0},
        {"Targa", "tga", FIF_TARGA, 700, 500, 24, false, false, 0, 0.0},
        {"PCX", "pcx", FIF_PCX, 700, 500, 24, false, false, 0, 0.0},
    };
    for (const auto& c : cases) {
        core::FreeImageBitmap picture =
            test_support::make_bitmap(c.width, c.height, c.bpp == 8 ? 24 : c.bpp,
                                      [&](int x, int y) { return photo_like(x, y, c.width, c.height, c.alpha); });
        if (c.grey) picture.reset(FreeImage_ConvertToGreyscale(picture.get()));
        // FreeImage writes no PCX.
        const hostile_files::Bytes bytes = c.format == FIF_PCX ? test_files::pcx_bytes(picture.get())
                                                               : hostile_files::encoded(picture.get(), c.format);
        ASSERT_FALSE(bytes.empty()) << c.what;

        const auto loaded = core::load_picture_from_memory(core::FileBytes(bytes.begin(), bytes.end()), c.extension,
                                                           gfx::decode_image_memory);
        ASSERT_TRUE(loaded.ok()) << c.what;
        const base::PixelBuffer& preview = loaded.value().preview;
        const core::PreviewFit fit = core::fit_preview(c.width, c.height);

        // Today's: the screen decoder's full decode, reduced by blocks.
        const base::PixelBuffer full = gfx::decode_image_memory(bytes.data(), bytes.size(), c.extension);
        ASSERT_FALSE(full.is_empty()) << c.what;
        const base::PixelBuffer reference = core::reduce_for_preview(full, fit.rect.width(), fit.rect.height());
        EXPECT_EQ(preview.width(), reference.width()) << c.what;
        EXPECT_EQ(preview.height(), reference.height()) << c.what;

        const int width = static_cast<int>(fit.rect.width()), height = static_cast<int>(fit.rect.height());
        const std::vector<int> ours = drawn(preview, width, height);
        const std::vector<int> theirs = drawn(reference, width, height);
        int worst = 0;
        std::size_t worst_at = 0;
        double total = 0.0;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            const int difference = std::abs(ours[i] - theirs[i]);
            total += difference;
            if (difference > worst) worst = difference, worst_at = i;
        }
        EXPECT_LE(total / static_cast<double>(ours.size()), c.mean_difference) << c.what;
        EXPECT_LE(worst, c.max_difference)
            << c.what << ": channel " << worst_at % 4 << " of drawn pixel " << worst_at / 4 % width << ", "
            << worst_at / 4 / width << " is " << ours[worst_at] << " against " << theirs[worst_at];
    }
}

}  // namespace
