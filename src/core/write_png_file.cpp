#include "core/write_png_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/png_palette_chunk.h"

namespace core {

namespace {

// Name pattern of the file a picture is written to before it takes its name.
const char* const temp_name_pattern = ".tessora-XXXXXX";
// Permissions of a new file before the umask, as fopen would create it.
constexpr mode_t new_file_mode = 0666;

// A file made by mkstemp: closed and removed on destruction unless kept.
class TempFile {
public:
    explicit TempFile(std::string folder) {
        std::string pattern = folder + temp_name_pattern;
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd_ = ::mkstemp(name.data());
        if (fd_ >= 0) path_ = name.data();
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

    // Closes the descriptor; returns the errno of a failed close, or 0.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }
    // The file now has its final name: do not remove it.
    void keep() { path_.clear(); }

private:
    int fd_ = -1;
    std::string path_;
};

// FreeImage's output goes through these callbacks so that every short write
// is noticed: the PNG encoder does not check what its writes return.
struct Sink {
    int fd = -1;
    int error_number = 0;
};

unsigned DLL_CALLCONV write_to_sink(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    auto* sink = static_cast<Sink*>(handle);
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t left = static_cast<std::size_t>(size) * count;
    while (left > 0 && sink->error_number == 0) {
        const ssize_t written = ::write(sink->fd, bytes, left);
        if (written < 0) {
            if (errno != EINTR) sink->error_number = errno;
            continue;
        }
        bytes += written;
        left -= static_cast<std::size_t>(written);
    }
    return sink->error_number == 0 ? count : 0;
}

unsigned DLL_CALLCONV read_nothing(void*, unsigned, unsigned, fi_handle) { return 0; }

int DLL_CALLCONV seek_sink(fi_handle handle, long offset, int origin) {
    return ::lseek(static_cast<Sink*>(handle)->fd, offset, origin) < 0 ? -1 : 0;
}

long DLL_CALLCONV tell_sink(fi_handle handle) {
    return static_cast<long>(::lseek(static_cast<Sink*>(handle)->fd, 0, SEEK_CUR));
}

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Makes the rename itself durable: the folder's entry reaches the disk.
void flush_folder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// mkstemp creates 0600; the saved picture gets the usual permissions instead.
int give_usual_permissions(int fd) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(fd, new_file_mode & ~mask) == 0 ? 0 : errno;
}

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

Result<Done, WriteError> write_png_file(FIBITMAP* bitmap, const std::string& path, int palette_entries) {
    const auto system_error = [](int error_number) { return WriteError{WriteError::Kind::system, error_number}; };
    const std::string folder = folder_of(path);
    TempFile temp(folder);
    if (temp.fd() < 0) return system_error(errno);
    if (const int failure = give_usual_permissions(temp.fd())) return system_error(failure);

    Sink sink{temp.fd(), 0};
    bool encoded = false;
    if (palette_entries > 0 && is_indexed(bitmap)) {
        std::vector<std::uint8_t> png;
        encoded = encode_indexed(bitmap, palette_entries, png);
        if (encoded) write_to_sink(png.data(), static_cast<unsigned>(png.size()), 1, &sink);
    } else {
        FreeImageIO io{read_nothing, write_to_sink, seek_sink, tell_sink};
        encoded = FreeImage_SaveToHandle(FIF_PNG, bitmap, &io, &sink, 0) != FALSE;
    }
    if (sink.error_number != 0) return system_error(sink.error_number);
    if (!encoded) return WriteError{WriteError::Kind::encoder, 0};
    // A power cut after the rename must not leave an empty file under the name.
    if (::fsync(temp.fd()) != 0) return system_error(errno);
    if (const int failure = temp.close()) return system_error(failure);
    if (::rename(temp.path().c_str(), path.c_str()) != 0) return system_error(errno);
    temp.keep();
    flush_folder(folder);
    return Done{};
}

}  // namespace core
