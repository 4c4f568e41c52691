#include "core/palettes/palette.h"

namespace core {

bool operator==(const PaletteChoice& x, const PaletteChoice& y) {
    return x.id == y.id && x.adaptive_size == y.adaptive_size && x.palette.name == y.palette.name &&
           x.palette.colours == y.palette.colours && x.unread_file == y.unread_file;
}

}  // namespace core
