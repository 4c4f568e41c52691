// .png palettes: the picture's distinct colours.

#include <FreeImage.h>

#include <set>

#include "core/free_image_bitmap.h"
#include "core/palette_file.h"
#include "core/rgba_pixels.h"

namespace core {

PaletteParse parse_png_palette(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    if (bytes.empty()) return ParseError{ParseError::Kind::not_a_picture, 0};
    FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    if (memory == nullptr) return ParseError{ParseError::Kind::not_a_picture, 0};
    FreeImageBitmap picture;
    if (FreeImage_GetFileTypeFromMemory(memory, 0) == FIF_PNG) {
        picture.reset(FreeImage_LoadFromMemory(FIF_PNG, memory, 0));
    }
    FreeImage_CloseMemory(memory);
    if (!picture) return ParseError{ParseError::Kind::not_a_picture, 0};

    const RgbaPixels pixels = rgba_pixels_of(picture.get());
    if (pixels.count() == 0) return ParseError{ParseError::Kind::not_a_picture, 0};
    Palette palette{name, {}};
    std::set<std::uint32_t> seen;
    for (int i = 0; i < pixels.count(); ++i) {
        if (is_transparent(pixels, i)) continue;
        const Rgb8 colour = pixels.colour(i);
        if (!seen.insert(packed(colour)).second) continue;
        if (palette.colours.size() == max_palette_colours) return ParseError{ParseError::Kind::too_many_colours, 0};
        palette.colours.push_back(colour);
    }
    if (palette.colours.empty()) return ParseError{ParseError::Kind::no_colours, 0};
    return palette;
}

}  // namespace core
