// Build-time tool: makes the theme's scalable icon from the logo. Every logo
// pixel becomes a unit square of its colour, so the icon stays pixel art at any
// size: one path per colour, each row's runs of that colour as rectangles, and
// crisp edges so that renderers do not blur the squares into each other.
//
// Usage: tessora_make_svg_icon LOGO.png ICON.svg

#include <FreeImage.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

struct Unload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, Unload>;

constexpr int bytes_per_pixel = 4;
constexpr unsigned opaque = 255;

// 0xRRGGBBAA: the map's order is then the same on every machine.
using Colour = std::uint32_t;

Colour colour_at(const BYTE* pixel) {
    return (Colour{pixel[FI_RGBA_RED]} << 24) | (Colour{pixel[FI_RGBA_GREEN]} << 16) |
           (Colour{pixel[FI_RGBA_BLUE]} << 8) | Colour{pixel[FI_RGBA_ALPHA]};
}

std::string fill_attributes(Colour colour) {
    char text[64];
    std::snprintf(text, sizeof text, "fill=\"#%06x\"", static_cast<unsigned>(colour >> 8));
    std::string attributes = text;
    const unsigned alpha = colour & 0xffu;
    if (alpha != opaque) {
        std::snprintf(text, sizeof text, " fill-opacity=\"%.4f\"", alpha / static_cast<double>(opaque));
        attributes += text;
    }
    return attributes;
}

// The path data of every colour: "M x y h run v 1 h -run z" for each run of
// equal pixels in a row, top row first. Fully transparent pixels draw nothing.
std::map<Colour, std::string> runs_by_colour(FIBITMAP* rgba, int left, int top) {
    std::map<Colour, std::string> paths;
    const int width = static_cast<int>(FreeImage_GetWidth(rgba));
    const int height = static_cast<int>(FreeImage_GetHeight(rgba));
    for (int y = 0; y < height; ++y) {
        // FreeImage keeps the bottom row first.
        const BYTE* row = FreeImage_GetScanLine(rgba, height - 1 - y);
        int x = 0;
        while (x < width) {
            const Colour colour = colour_at(row + x * bytes_per_pixel);
            int end = x + 1;
            while (end < width && colour_at(row + end * bytes_per_pixel) == colour) ++end;
            if ((colour & 0xffu) != 0) {
                const int run = end - x;
                paths[colour] += "M" + std::to_string(left + x) + " " + std::to_string(top + y) + "h" +
                                 std::to_string(run) + "v1h-" + std::to_string(run) + "z";
            }
            x = end;
        }
    }
    return paths;
}

bool write_svg(FIBITMAP* logo, const char* path) {
    const Bitmap rgba(FreeImage_ConvertTo32Bits(logo));
    if (!rgba) return false;
    const int width = static_cast<int>(FreeImage_GetWidth(rgba.get()));
    const int height = static_cast<int>(FreeImage_GetHeight(rgba.get()));
    // Icons are square: a logo that is not is centred on a transparent square.
    const int side = width > height ? width : height;
    const std::map<Colour, std::string> paths = runs_by_colour(rgba.get(), (side - width) / 2, (side - height) / 2);

    std::ofstream out(path, std::ios::binary);
    const std::string size = std::to_string(side);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << size << "\" height=\"" << size << "\" viewBox=\"0 0 "
        << size << " " << size << "\" shape-rendering=\"crispEdges\">\n";
    for (const auto& [colour, data] : paths) {
        out << "<path " << fill_attributes(colour) << " d=\"" << data << "\"/>\n";
    }
    out << "</svg>\n";
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LOGO.png ICON.svg\n", argv[0]);
        return 2;
    }
    const Bitmap logo(FreeImage_Load(FIF_PNG, argv[1], 0));
    if (!logo) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    if (!write_svg(logo.get(), argv[2])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
