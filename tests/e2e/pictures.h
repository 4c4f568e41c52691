#pragma once

// Pictures for end-to-end tests: an RGB image with y downwards (screen
// captures, loaded files, expected results), test-picture generation and the
// outputs the program must produce for a picture, computed with FreeImage.

#include <FreeImage.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

bool operator==(Rgb a, Rgb b);
inline bool operator!=(Rgb a, Rgb b) { return !(a == b); }
// The largest difference of one channel.
int colour_distance(Rgb a, Rgb b);
inline bool is_near(Rgb a, Rgb b, int tolerance) { return colour_distance(a, b) <= tolerance; }
std::string to_string(Rgb colour);

class RgbImage {
public:
    RgbImage() = default;
    RgbImage(int width, int height, Rgb fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // (0, 0) is the top-left pixel.
    Rgb pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    void set_pixel(int x, int y, Rgb colour) { pixels_[static_cast<size_t>(y) * width_ + x] = colour; }

    // The part inside the image of the given rectangle.
    RgbImage crop(int left, int top, int width, int height) const;

    bool save_png(const std::string& path) const;
    // Any FreeImage bitmap; palette, grey and 32-bit pictures are converted.
    static RgbImage from_bitmap(FIBITMAP* bitmap);
    // Empty when the file cannot be loaded.
    static RgbImage load(const std::string& path);

    bool operator==(const RgbImage& other) const;
    bool operator!=(const RgbImage& other) const { return !(*this == other); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

// Writes a 24-bit picture whose pixel (x, y), y downwards, is colour(x, y).
// JPEG is written at the best quality. Returns false on failure.
bool write_picture(const std::string& path, FREE_IMAGE_FORMAT format, int width, int height,
                   const std::function<Rgb(int x, int y)>& colour);

// A test photo: blocks of 80 by 80 pixels whose red and green follow the
// block's column and row, with a blue gradient across the whole picture. No
// pixel is near the selection outline's grey or any text colour.
Rgb block_photo_colour(int x, int y, int width, int height);

struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;   // exclusive
    int bottom = 0;  // exclusive
};

// The five results the program must make for a picture file: the selection
// box-filtered to size by size pixels, then that result enlarged by 2, 4, 8
// and 16. Empty images when FreeImage cannot load the file.
std::array<RgbImage, 5> expected_outputs(const std::string& picture_path, PixelRect selection, int size);

}  // namespace e2e
