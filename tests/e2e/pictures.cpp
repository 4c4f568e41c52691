#include "pictures.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace e2e {

namespace {

// Frees through FreeImage on every return path. unique_ptr skips the deleter for null, so a failed
// FreeImage call can be wrapped first and tested afterwards.
struct BitmapUnloader {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapUnloader>;

// Block size and channel steps of the test photo.
constexpr int photo_block = 80;
// With at most 8 columns and 6 rows, red peaks at 60 + 22 * 7 = 214 and green at 60 + 30 * 5 =
// 210, so both fit a byte without clamping.
constexpr int photo_red_base = 60;
constexpr int photo_red_step = 22;
constexpr int photo_green_base = 60;
constexpr int photo_green_step = 30;
constexpr int photo_blue_base = 20;
constexpr int photo_blue_span = 50;

// Returns a new bitmap and leaves the argument to its owner. Pixel types other than FIT_BITMAP are
// first scaled linearly to a standard bitmap; null means a conversion failed.
Bitmap to_24_bits(FIBITMAP* bitmap) {
    if (FreeImage_GetImageType(bitmap) != FIT_BITMAP) {
        Bitmap standard(FreeImage_ConvertToStandardType(bitmap, TRUE));
        return standard ? Bitmap(FreeImage_ConvertTo24Bits(standard.get())) : Bitmap();
    }
    return Bitmap(FreeImage_ConvertTo24Bits(bitmap));
}

}  // namespace

bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The largest difference in a single channel, not a sum: (10, 20, 30) and (13, 18, 30) are 3
// apart.
int colour_distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

std::string to_string(Rgb colour) {
    return "(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " + std::to_string(colour.b) + ")";
}

RgbImage::RgbImage(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

// The part outside the picture is cut off, not padded: left -10 with width 30 gives columns 0 to
// 19. Using x0 and y0 as lower bounds keeps a negative size from going below zero.
RgbImage RgbImage::crop(int left, int top, int width, int height) const {
    const int x0 = std::clamp(left, 0, width_);
    const int y0 = std::clamp(top, 0, height_);
    const int x1 = std::clamp(left + width, x0, width_);
    const int y1 = std::clamp(top + height, y0, height_);
    RgbImage part(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) part.set_pixel(x - x0, y - y0, pixel(x, y));
    }
    return part;
}

bool RgbImage::save_png(const std::string& path) const {
    if (empty()) return false;
    Bitmap bitmap(FreeImage_Allocate(width_, height_, 24));
    if (!bitmap) return false;
    for (int y = 0; y < height_; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), height_ - 1 - y);  // scan line 0 is the bottom
        for (int x = 0; x < width_; ++x) {
            const Rgb colour = pixel(x, y);
            row[3 * x + FI_RGBA_RED] = static_cast<BYTE>(colour.r);
            row[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>(colour.g);
            row[3 * x + FI_RGBA_BLUE] = static_cast<BYTE>(colour.b);
        }
    }
    return FreeImage_Save(FIF_PNG, bitmap.get(), path.c_str(), 0) != FALSE;
}

RgbImage RgbImage::from_bitmap(FIBITMAP* bitmap) {
    Bitmap converted = to_24_bits(bitmap);
    if (!converted) return {};
    const int width = static_cast<int>(FreeImage_GetWidth(converted.get()));
    const int height = static_cast<int>(FreeImage_GetHeight(converted.get()));
    RgbImage image(width, height);
    for (int y = 0; y < height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(converted.get(), height - 1 - y);
        for (int x = 0; x < width; ++x) {
            image.set_pixel(x, y, {row[3 * x + FI_RGBA_RED], row[3 * x + FI_RGBA_GREEN], row[3 * x + FI_RGBA_BLUE]});
        }
    }
    return image;
}

// The format comes from the file's content, not from its extension.
RgbImage RgbImage::load(const std::string& path) {
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    if (format == FIF_UNKNOWN) return {};
    Bitmap bitmap(FreeImage_Load(format, path.c_str(), 0));
    return bitmap ? from_bitmap(bitmap.get()) : RgbImage();
}

// The sizes must match first: 2 x 3 and 3 x 2 hold equally many pixels, and std::equal does not
// check the end of the second range.
bool RgbImage::operator==(const RgbImage& other) const {
    return width_ == other.width_ && height_ == other.height_ && pixels_.size() == other.pixels_.size() &&
           std::equal(pixels_.begin(), pixels_.end(), other.pixels_.begin(), [](Rgb a, Rgb b) { return a == b; });
}

bool write_picture(const std::string& path, FREE_IMAGE_FORMAT format, int width, int height,
                   const std::function<Rgb(int x, int y)>& colour) {
    RgbImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.set_pixel(x, y, colour(x, y));
    }
    if (format == FIF_PNG) return image.save_png(path);

    Bitmap bitmap(FreeImage_Allocate(width, height, 24));
    if (!bitmap) return false;
    for (int y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const Rgb c = image.pixel(x, y);
            row[3 * x + FI_RGBA_RED] = static_cast<BYTE>(c.r);
            row[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>(c.g);
            row[3 * x + FI_RGBA_BLUE] = static_cast<BYTE>(c.b);
        }
    }
    // JPEG is lossy, so the highest quality preset keeps the colours close to those asked for.
    const int flags = format == FIF_JPEG ? JPEG_QUALITYSUPERB : 0;
    return FreeImage_Save(format, bitmap.get(), path.c_str(), flags) != FALSE;
}

// In a 600 x 400 photo, (250, 170) is column 3, row 2: red 126, green 120, blue 20 + 20 + 21 = 61.
// Blue grows across and down, so blocks that repeat after 640 or 480 pixels still differ. Width
// and height must not be zero.
Rgb block_photo_colour(int x, int y, int width, int height) {
    const int column = (x / photo_block) % 8;
    const int row = (y / photo_block) % 6;
    return {photo_red_base + photo_red_step * column, photo_green_base + photo_green_step * row,
            photo_blue_base + photo_blue_span * x / width + photo_blue_span * y / height};
}

std::array<RgbImage, 5> expected_outputs(const std::string& picture_path, PixelRect selection, int size) {
    std::array<RgbImage, 5> outputs;
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(picture_path.c_str(), 0);
    if (format == FIF_UNKNOWN) return outputs;
    Bitmap source(FreeImage_Load(format, picture_path.c_str(), 0));
    if (!source) return outputs;
    // FreeImage_Copy counts rows from the top and excludes right and bottom, so the selection
    // needs no flip.
    Bitmap crop(FreeImage_Copy(source.get(), selection.left, selection.top, selection.right, selection.bottom));
    if (!crop) return outputs;
    Bitmap result(FreeImage_Rescale(crop.get(), size, size, FILTER_BOX));
    if (!result) return outputs;
    outputs[0] = RgbImage::from_bitmap(result.get());
    // Each enlargement starts from the small result, so a box filter at a whole factor just
    // repeats its pixels: size 32 gives 64, 128, 256 and 512. If one fails, only its slot stays
    // empty.
    for (int i = 1; i < 5; ++i) {
        const int factor = 1 << i;
        Bitmap enlarged(FreeImage_Rescale(result.get(), size * factor, size * factor, FILTER_BOX));
        if (enlarged) outputs[i] = RgbImage::from_bitmap(enlarged.get());
    }
    return outputs;
}

}  // namespace e2e
