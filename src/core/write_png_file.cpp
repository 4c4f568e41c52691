#include "core/write_png_file.h"

#include <string>

#include "core/temp_file.h"

namespace core {

namespace {

// FreeImage's output goes through these callbacks so that every short write
// is noticed: the PNG encoder does not check what its writes return.
struct Sink {
    TempFile* file = nullptr;
    int error_number = 0;
};

unsigned DLL_CALLCONV write_to_sink(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    auto* sink = static_cast<Sink*>(handle);
    if (sink->error_number == 0) {
        sink->error_number = sink->file->write(buffer, static_cast<std::size_t>(size) * count);
    }
    return sink->error_number == 0 ? count : 0;
}

unsigned DLL_CALLCONV read_nothing(void*, unsigned, unsigned, fi_handle) { return 0; }

int DLL_CALLCONV seek_sink(fi_handle handle, long offset, int origin) {
    return static_cast<Sink*>(handle)->file->seek(offset, origin) ? 0 : -1;
}

long DLL_CALLCONV tell_sink(fi_handle handle) { return static_cast<Sink*>(handle)->file->tell(); }

// The folder part of `path` with its separator. Windows takes '\' as well.
std::string folder_of(const std::string& path) {
#ifdef _WIN32
    const auto separator = path.find_last_of("/\\");
#else
    const auto separator = path.rfind('/');
#endif
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

}  // namespace

Result<Done, WriteError> write_png_file(FIBITMAP* bitmap, const std::string& path) {
    const auto system_error = [](int error_number) { return WriteError{WriteError::Kind::system, error_number}; };
    TempFile temp(folder_of(path));
    if (temp.error() != 0) return system_error(temp.error());

    Sink sink{&temp, 0};
    FreeImageIO io{read_nothing, write_to_sink, seek_sink, tell_sink};
    const bool encoded = FreeImage_SaveToHandle(FIF_PNG, bitmap, &io, &sink, 0) != FALSE;
    if (sink.error_number != 0) return system_error(sink.error_number);
    if (!encoded) return WriteError{WriteError::Kind::encoder, 0};
    if (const int failure = temp.flush_and_close()) return system_error(failure);
    if (const int failure = temp.move_to(path)) return system_error(failure);
    return Done{};
}

}  // namespace core
