// Build-time tool: makes one square icon from the logo. The logo is pixel art,
// so it is enlarged by the largest whole factor that fits (each pixel a
// square block, nothing blurred) and centred on a transparent square; a logo
// larger than the icon is scaled down with a smooth filter instead.
//
// Usage: tessora_make_icon LOGO.png ICON.png SIZE

#include <FreeImage.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace {

struct Unload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, Unload>;

constexpr int bytes_per_pixel = 4;

Bitmap make_icon(FIBITMAP* logo, int size) {
    Bitmap rgba(FreeImage_ConvertTo32Bits(logo));
    if (!rgba) return nullptr;
    const int width = static_cast<int>(FreeImage_GetWidth(rgba.get()));
    const int height = static_cast<int>(FreeImage_GetHeight(rgba.get()));
    const int longer = width > height ? width : height;
    const int factor = size / longer;
    if (factor == 0) {
        Bitmap scaled(FreeImage_Rescale(rgba.get(), width * size / longer, height * size / longer, FILTER_CATMULLROM));
        if (!scaled) return nullptr;
        rgba = std::move(scaled);
    }
    const int block = factor == 0 ? 1 : factor;
    const int icon_width = static_cast<int>(FreeImage_GetWidth(rgba.get()));
    const int icon_height = static_cast<int>(FreeImage_GetHeight(rgba.get()));
    Bitmap icon(FreeImage_Allocate(size, size, 32));
    if (!icon) return nullptr;
    for (unsigned y = 0; y < static_cast<unsigned>(size); ++y) {
        std::memset(FreeImage_GetScanLine(icon.get(), y), 0, static_cast<std::size_t>(size) * bytes_per_pixel);
    }
    const int left = (size - icon_width * block) / 2;
    const int bottom = (size - icon_height * block) / 2;
    for (int y = 0; y < icon_height * block; ++y) {
        const BYTE* from = FreeImage_GetScanLine(rgba.get(), y / block);
        BYTE* to = FreeImage_GetScanLine(icon.get(), bottom + y) + left * bytes_per_pixel;
        for (int x = 0; x < icon_width * block; ++x) {
            std::memcpy(to + x * bytes_per_pixel, from + (x / block) * bytes_per_pixel, bytes_per_pixel);
        }
    }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s LOGO.png ICON.png SIZE\n", argv[0]);
        return 2;
    }
    const int size = std::atoi(argv[3]);
    const Bitmap logo(FreeImage_Load(FIF_PNG, argv[1], 0));
    if (!logo || size <= 0) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const Bitmap icon = make_icon(logo.get(), size);
    if (!icon || !FreeImage_Save(FIF_PNG, icon.get(), argv[2], PNG_Z_BEST_COMPRESSION)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
