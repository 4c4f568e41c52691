// .png palettes: the picture's distinct colours.

#include <FreeImage.h>

#include <set>

#include "core/free_image_bitmap.h"
#include "core/free_image_memory.h"
#include "core/palettes/palette_file.h"
#include "core/picture/picture_bytes.h"
#include "core/reduction/rgba_pixels.h"

namespace core {

PaletteParse parse_png_palette(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    // A palette file found in a folder costs no more than a picture the user
    // opens: the header's size and the data's length are checked first.
    const auto checked = check_picture_bytes(FileBytes(bytes.begin(), bytes.end()), FIF_PNG);
    if (!checked) {
        const bool too_large = checked.error().kind == LoadFailureKind::too_large;
        return ParseError{too_large ? ParseError::Kind::too_large : ParseError::Kind::not_a_picture, 0};
    }
    const CheckedPicture& header = checked.value();
    if (header.width > max_palette_picture_side || header.height > max_palette_picture_side ||
        static_cast<long long>(header.width) * header.height > max_palette_picture_pixels) {
        return ParseError{ParseError::Kind::too_large, 0};
    }
    const FreeImageMemory memory = open_free_image_memory(header.bytes);
    if (!memory) return ParseError{ParseError::Kind::not_a_picture, 0};
    const FreeImageBitmap picture(FreeImage_LoadFromMemory(FIF_PNG, memory.get(), 0));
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
