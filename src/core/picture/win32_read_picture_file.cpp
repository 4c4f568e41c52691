// Reading a picture file on Windows: the wide-character open keeps names
// outside the ANSI code page (the POSIX twin is read_picture_file.cpp).

#include <windows.h>

#include <utility>

#include "core/picture/picture_limits.h"
#include "core/picture/read_picture_file.h"
#include "base/win32_wide_text.h"

namespace core {

namespace {

// Bytes asked of the system per read while the size is unknown or changing.
constexpr DWORD read_chunk_bytes = 1 << 20;

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

Result<FileBytes, LoadFailure> read_picture_file(const std::string& path) {
    const LoadFailure unreadable{LoadFailureKind::unreadable};
    const LoadFailure too_large{LoadFailureKind::too_large};
    // Others may go on reading, writing or renaming it meanwhile, as on POSIX.
    const FileHandle file(CreateFileW(base::wide_from_utf8(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return unreadable;
    // A folder cannot be opened this way; a device or pipe is no regular file.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return unreadable;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return unreadable;
    if (size.QuadPart > max_picture_file_bytes) return too_large;

    // Read to the end rather than trusting the size: the file may be growing.
    FileBytes bytes;
    bytes.reserve(static_cast<std::size_t>(size.QuadPart) + read_chunk_bytes);
    for (;;) {
        const std::size_t old_size = bytes.size();
        if (static_cast<long long>(old_size) > max_picture_file_bytes) return too_large;
        bytes.resize(old_size + read_chunk_bytes);
        DWORD got = 0;
        if (!ReadFile(file.get(), bytes.data() + old_size, read_chunk_bytes, &got, nullptr)) return unreadable;
        bytes.resize(old_size + got);
        if (got == 0) break;
    }
    return bytes;
}

// Windows reads no piece again: the decoder is given the bytes whole.
Result<PictureFile, LoadFailure> read_picture_file_to_reread(const std::string& path) {
    auto bytes = read_picture_file(path);
    if (!bytes) return bytes.error();
    return PictureFile{std::move(bytes.value()), nullptr};
}

}  // namespace core
