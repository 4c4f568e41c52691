#include "core/files/write_png_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/paths.h"
#include "core/files/png_palette_chunk.h"
#include "core/files/temp_file.h"

namespace core {

namespace {

// FreeImage's output is gathered in memory and written to the file in one
// go, instead of the encoder's many small writes.
struct Sink {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

unsigned DLL_CALLCONV write_to_sink(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    auto* sink = static_cast<Sink*>(handle);
    const std::size_t length = static_cast<std::size_t>(size) * count;
    try {
        if (sink->bytes.size() < sink->position + length) sink->bytes.resize(sink->position + length);
    } catch (...) {
        return 0;
    }
    std::copy_n(static_cast<const std::uint8_t*>(buffer), length, sink->bytes.data() + sink->position);
    sink->position += length;
    return count;
}

unsigned DLL_CALLCONV read_nothing(void*, unsigned, unsigned, fi_handle) { return 0; }

int DLL_CALLCONV seek_sink(fi_handle handle, long offset, int origin) {
    auto* sink = static_cast<Sink*>(handle);
    const long base = origin == SEEK_CUR   ? static_cast<long>(sink->position)
                      : origin == SEEK_END ? static_cast<long>(sink->bytes.size())
                                           : 0;
    if (base + offset < 0) return -1;
    sink->position = static_cast<std::size_t>(base + offset);
    return 0;
}

long DLL_CALLCONV tell_sink(fi_handle handle) { return static_cast<long>(static_cast<Sink*>(handle)->position); }

// The PNG encoding of an indexed bitmap with a palette of `palette_entries`
// colours, through memory so that its palette chunk can be cut; false when
// the encoder fails.
bool encode_indexed(FIBITMAP* bitmap, int palette_entries, std::vector<std::uint8_t>& png) {
    FIMEMORY* memory = FreeImage_OpenMemory(nullptr, 0);
    if (memory == nullptr) return false;
    BYTE* data = nullptr;
    DWORD size = 0;
    const bool encoded = FreeImage_SaveToMemory(FIF_PNG, bitmap, memory, 0) != FALSE &&
                         FreeImage_AcquireMemory(memory, &data, &size) != FALSE;
    if (encoded) png.assign(data, data + size);
    FreeImage_CloseMemory(memory);
    return encoded && shorten_palette_chunk(png, palette_entries);
}

bool is_indexed(FIBITMAP* bitmap) {
    return FreeImage_GetImageType(bitmap) == FIT_BITMAP && FreeImage_GetBPP(bitmap) == 8;
}

}  // namespace

Result<Done, WriteError> write_png_file(FIBITMAP* bitmap, const std::string& path, int palette_entries,
                                        FolderFlush flush) {
    const auto system_error = [](int error_number) { return WriteError{WriteError::Kind::system, error_number}; };
    TempFile temp(base::folder_of(path));
    if (temp.error() != 0) return system_error(temp.error());

    Sink sink;
    bool encoded = false;
    if (palette_entries > 0 && is_indexed(bitmap)) {
        encoded = encode_indexed(bitmap, palette_entries, sink.bytes);
    } else {
        FreeImageIO io{read_nothing, write_to_sink, seek_sink, tell_sink};
        encoded = FreeImage_SaveToHandle(FIF_PNG, bitmap, &io, &sink, 0) != FALSE;
    }
    if (!encoded) return WriteError{WriteError::Kind::encoder, 0};
    if (const int failure = temp.write(sink.bytes.data(), sink.bytes.size())) return system_error(failure);
    if (const int failure = temp.flush_and_close()) return system_error(failure);
    if (const int failure = temp.move_to(path, flush)) return system_error(failure);
    return Done{};
}

}  // namespace core
