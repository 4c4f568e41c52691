// The temporary file on Windows: wide-character names (the program's UTF-8
// names may lie outside the ANSI code page), and a move that replaces an
// existing file, which POSIX rename does not do there.

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "core/files/temp_file.h"
#include "base/win32_wide_text.h"

namespace core {

namespace {

const wchar_t* const temp_name_prefix = L".tessora-";
// Names tried before giving up when others of the same name exist.
constexpr int name_attempts = 100;

HANDLE native(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The errno value closest to a Windows error code.
int errno_from_windows(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_NAME: return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    default: return EIO;
    }
}

int last_error() { return errno_from_windows(GetLastError()); }

}  // namespace

TempFile::TempFile(const std::string& folder) : folder_(folder) {
    const std::wstring wide_folder = base::wide_from_utf8(folder);
    static LONG counter = 0;
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        wchar_t suffix[64];
        std::swprintf(suffix, sizeof suffix / sizeof suffix[0], L"%lx-%lx-%lx",
                      static_cast<unsigned long>(GetCurrentProcessId()), static_cast<unsigned long>(GetTickCount()),
                      static_cast<unsigned long>(InterlockedIncrement(&counter)));
        const std::wstring name = wide_folder + temp_name_prefix + suffix;
        const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<std::intptr_t>(handle);
            path_ = base::utf8_from_wide(name);
            error_ = 0;
            return;
        }
        error_ = last_error();
        if (error_ != EEXIST) return;
    }
}

TempFile::~TempFile() {
    if (handle_ != -1) CloseHandle(native(handle_));
    if (!path_.empty()) DeleteFileW(base::wide_from_utf8(path_).c_str());
}

int TempFile::write(const void* bytes, std::size_t size) {
    const auto* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(native(handle_), next, chunk, &written, nullptr)) return last_error();
        if (written == 0) return EIO;
        next += written;
        size -= written;
    }
    return 0;
}

bool TempFile::seek(long offset, int origin) {
    const DWORD method = origin == SEEK_SET ? FILE_BEGIN : origin == SEEK_CUR ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    return SetFilePointerEx(native(handle_), distance, nullptr, method) != FALSE;
}

long TempFile::tell() {
    LARGE_INTEGER zero{};
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(native(handle_), zero, &position, FILE_CURRENT)) return -1;
    return static_cast<long>(position.QuadPart);
}

// FlushFileBuffers in flush_and_close does all of it.
void TempFile::start_flush() {}

int TempFile::flush_and_close() {
    // A power cut after the move must not leave an empty file under the name.
    const int flushed = FlushFileBuffers(native(handle_)) ? 0 : last_error();
    const bool closed = CloseHandle(native(handle_)) != FALSE;
    handle_ = -1;
    if (flushed != 0) return flushed;
    return closed ? 0 : last_error();
}

void flush_folder(const std::string&) {}

int TempFile::move_to(const std::string& path, FolderFlush) {
    // WRITE_THROUGH returns only once the move itself is on the disk.
    if (!MoveFileExW(base::wide_from_utf8(path_).c_str(), base::wide_from_utf8(path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return last_error();
    }
    path_.clear();
    return 0;
}

}  // namespace core
