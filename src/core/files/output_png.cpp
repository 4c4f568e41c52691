#include "core/files/output_png.h"

#include <algorithm>
#include <new>

#include "core/files/direct_png.h"
#include "core/files/png_palette_chunk.h"
#include "core/free_image_bitmap.h"
#include "core/reduction/output_rescale.h"

namespace core {

namespace {

// FreeImage's output gathered in memory, in as many writes as it makes.
struct Sink {
    std::vector<std::uint8_t>* bytes;
    std::size_t position;
};

unsigned DLL_CALLCONV write_to_sink(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    auto* sink = static_cast<Sink*>(handle);
    const std::size_t length = static_cast<std::size_t>(size) * count;
    try {
        if (sink->bytes->size() < sink->position + length) sink->bytes->resize(sink->position + length);
    } catch (...) {
        return 0;
    }
    std::copy_n(static_cast<const std::uint8_t*>(buffer), length, sink->bytes->data() + sink->position);
    sink->position += length;
    return count;
}

unsigned DLL_CALLCONV read_nothing(void*, unsigned, unsigned, fi_handle) { return 0; }

int DLL_CALLCONV seek_sink(fi_handle handle, long offset, int origin) {
    auto* sink = static_cast<Sink*>(handle);
    const long base = origin == SEEK_CUR   ? static_cast<long>(sink->position)
                      : origin == SEEK_END ? static_cast<long>(sink->bytes->size())
                                           : 0;
    if (base + offset < 0) return -1;
    sink->position = static_cast<std::size_t>(base + offset);
    return 0;
}

long DLL_CALLCONV tell_sink(fi_handle handle) { return static_cast<long>(static_cast<Sink*>(handle)->position); }

bool encode_with_free_image(FIBITMAP* bitmap, int factor, bool indexed, std::vector<std::uint8_t>& png) {
    FreeImageBitmap enlarged;
    if (factor > 1) {
        enlarged = enlarge_output(bitmap, factor, indexed);
        if (!enlarged) return false;
    }
    Sink sink{&png, png.size()};
    FreeImageIO io{read_nothing, write_to_sink, seek_sink, tell_sink};
    return FreeImage_SaveToHandle(FIF_PNG, enlarged ? enlarged.get() : bitmap, &io, &sink, 0) != FALSE;
}

}  // namespace

bool encode_output_png(FIBITMAP* bitmap, int factor, int palette_entries, std::vector<std::uint8_t>& png) {
    png.clear();
    if (bitmap == nullptr || factor < 1) return false;
    const bool indexed =
        palette_entries > 0 && FreeImage_GetImageType(bitmap) == FIT_BITMAP && FreeImage_GetBPP(bitmap) == 8;
    const bool encoded = can_encode_direct_png(bitmap, indexed) ? encode_direct_png(bitmap, factor, indexed, png)
                                                                : encode_with_free_image(bitmap, factor, indexed, png);
    return encoded && (!indexed || shorten_palette_chunk(png, palette_entries));
}

}  // namespace core
