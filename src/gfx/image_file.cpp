#include "gfx/image_file.h"

#include "base/paths.h"
#include "base/picture_formats.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

namespace gfx {
namespace {

// The screen decoder of each format of the table (base/picture_formats.h);
// none for any other extension.
using Decoder = std::optional<base::PictureFormat>;

Decoder decoder_for_extension(const std::string& extension) { return base::picture_format_named_by(extension); }

Decoder decoder_for(const std::string& path) { return decoder_for_extension(base::file_extension(path)); }

struct RWopsCloser {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};

// Bytes in memory read as SDL_RWFromConstMem reads them, except that a read
// after `stopped` says true gives nothing, which the decoders take as an
// error: a decode on another thread can be stopped at its next read.
struct StoppableMemory {
    const std::uint8_t* bytes = nullptr;
    Sint64 size = 0;
    Sint64 position = 0;
    const std::function<bool()>* stopped = nullptr;
};

StoppableMemory& memory_of(SDL_RWops* rw) { return *static_cast<StoppableMemory*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL stoppable_size(SDL_RWops* rw) { return memory_of(rw).size; }

Sint64 SDLCALL stoppable_seek(SDL_RWops* rw, Sint64 offset, int whence) {
    StoppableMemory& memory = memory_of(rw);
    Sint64 from = 0;
    if (whence == RW_SEEK_CUR) from = memory.position;
    if (whence == RW_SEEK_END) from = memory.size;
    memory.position = std::clamp<Sint64>(from + offset, 0, memory.size);
    return memory.position;
}

size_t SDLCALL stoppable_read(SDL_RWops* rw, void* target, size_t size, size_t count) {
    StoppableMemory& memory = memory_of(rw);
    if (size == 0 || count == 0 || count > SIZE_MAX / size || (*memory.stopped)()) return 0;
    // As SDL's own: what is left of a short read is copied too.
    const size_t length = std::min(size * count, static_cast<size_t>(memory.size - memory.position));
    std::memcpy(target, memory.bytes + memory.position, length);
    memory.position += static_cast<Sint64>(length);
    return length / size;
}

size_t SDLCALL stoppable_write(SDL_RWops*, const void*, size_t, size_t) { return 0; }

int SDLCALL stoppable_close(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

SDL_RWops* open_stoppable_memory(StoppableMemory& memory) {
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) return nullptr;
    rw->size = stoppable_size;
    rw->seek = stoppable_seek;
    rw->read = stoppable_read;
    rw->write = stoppable_write;
    rw->close = stoppable_close;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &memory;
    return rw;
}

struct SurfaceFreer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// The typed decoders only: the generic loaders would sniff the content and
// accept a PNG named .jpg.
SurfacePtr decode_surface(std::unique_ptr<SDL_RWops, RWopsCloser> file, base::PictureFormat format) {
    if (!file) {
        return nullptr;
    }
    switch (format) {
    case base::PictureFormat::png: return SurfacePtr(IMG_LoadPNG_RW(file.get()));
    case base::PictureFormat::jpeg: return SurfacePtr(IMG_LoadJPG_RW(file.get()));
    case base::PictureFormat::targa: return SurfacePtr(IMG_LoadTGA_RW(file.get()));
    case base::PictureFormat::pcx: return SurfacePtr(IMG_LoadPCX_RW(file.get()));
    }
    return nullptr;
}

// The byte orders a surface can be used in as it is. A colour key needs
// turning into alpha, so keyed surfaces are converted.
bool wrappable_format(const SDL_Surface& surface, base::PixelFormat& format) {
    if (SDL_HasColorKey(const_cast<SDL_Surface*>(&surface))) {
        return false;
    }
    switch (surface.format->format) {
    case SDL_PIXELFORMAT_RGB24: format = base::PixelFormat::rgb24; return true;
    case SDL_PIXELFORMAT_BGR24: format = base::PixelFormat::bgr24; return true;
    case SDL_PIXELFORMAT_RGBA32: format = base::PixelFormat::rgba32; return true;
    case SDL_PIXELFORMAT_BGRA32: format = base::PixelFormat::bgra32; return true;
    default: return false;
    }
}

base::PixelBuffer decode(std::unique_ptr<SDL_RWops, RWopsCloser> source, Decoder decoder) {
    if (!decoder) {
        return {};
    }
    SurfacePtr surface = decode_surface(std::move(source), *decoder);
    if (!surface) {
        return {};
    }
    base::PixelFormat format = base::PixelFormat::rgba32;
    if (!wrappable_format(*surface, format)) {
        // Palette, grey, 16-bit and keyed pictures: one conversion, which also
        // turns a colour key or palette alpha into real alpha.
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!surface) {
            return {};
        }
        format = base::PixelFormat::rgba32;
    }
    if (SDL_MUSTLOCK(surface.get())) {
        return {};  // decoders never hand out RLE surfaces; refuse rather than guess
    }
    SDL_Surface* raw = surface.get();
    std::shared_ptr<void> owner(surface.release(), [](void* p) { SDL_FreeSurface(static_cast<SDL_Surface*>(p)); });
    return base::PixelBuffer::wrap(raw->w, raw->h, format, raw->pitch, static_cast<std::uint8_t*>(raw->pixels),
                                   std::move(owner));
}

}  // namespace

bool has_screen_decoder_extension(const std::string& path) { return decoder_for(path).has_value(); }

base::PixelBuffer decode_image_file(const std::string& path) {
    try {
        const Decoder decoder = decoder_for(path);
        if (!decoder) return {};
        return decode(std::unique_ptr<SDL_RWops, RWopsCloser>(SDL_RWFromFile(path.c_str(), "rb")), decoder);
    } catch (...) {
        return {};
    }
}

base::PixelBuffer decode_image_memory(const std::uint8_t* bytes, std::size_t size, const std::string& extension,
                                      const std::function<bool()>& stopped) {
    // SDL_RWops sizes are ints.
    if (bytes == nullptr || size == 0 || size > static_cast<std::size_t>(INT_MAX)) return {};
    try {
        const Decoder decoder = decoder_for_extension(extension);
        if (!decoder) return {};
        if (!stopped) {
            return decode(std::unique_ptr<SDL_RWops, RWopsCloser>(SDL_RWFromConstMem(bytes, static_cast<int>(size))),
                          decoder);
        }
        StoppableMemory memory{bytes, static_cast<Sint64>(size), 0, &stopped};
        base::PixelBuffer pixels =
            decode(std::unique_ptr<SDL_RWops, RWopsCloser>(open_stoppable_memory(memory)), decoder);
        if (stopped()) return {};
        return pixels;
    } catch (...) {
        return {};
    }
}

}  // namespace gfx
