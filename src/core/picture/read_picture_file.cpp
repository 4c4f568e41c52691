#include "core/picture/read_picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/picture/picture_limits.h"
#include "core/picture/posix_file_rereader.h"

namespace core {

namespace {

// Bytes asked of the system per read while the size is unknown or changing.
constexpr std::size_t read_chunk_bytes = 1 << 20;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Non-blocking so that opening a named pipe does not wait for a writer;
// regular files read the same either way.
int open_picture_file(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }

Result<FileBytes, LoadFailure> read_whole(const FileDescriptor& file) {
    const LoadFailure unreadable{LoadFailureKind::unreadable};
    const LoadFailure too_large{LoadFailureKind::too_large};
    if (file.get() < 0) return unreadable;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return unreadable;
    if (status.st_size > max_picture_file_bytes) return too_large;

    // Read to the end rather than trusting the size: the file may be growing.
    FileBytes bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size) + read_chunk_bytes);
    for (;;) {
        const std::size_t old_size = bytes.size();
        if (static_cast<long long>(old_size) > max_picture_file_bytes) return too_large;
        bytes.resize(old_size + read_chunk_bytes);
        const ssize_t got = ::read(file.get(), bytes.data() + old_size, read_chunk_bytes);
        if (got < 0 && errno == EINTR) {
            bytes.resize(old_size);
            continue;
        }
        if (got < 0) return unreadable;
        bytes.resize(old_size + static_cast<std::size_t>(got));
        if (got == 0) break;
    }
    return bytes;
}

}  // namespace

Result<FileBytes, LoadFailure> read_picture_file(const std::string& path) {
    const FileDescriptor file(open_picture_file(path));
    return read_whole(file);
}

Result<PictureFile, LoadFailure> read_picture_file_to_reread(const std::string& path) {
    FileDescriptor file(open_picture_file(path));
    auto bytes = read_whole(file);
    if (!bytes) return bytes.error();
    return PictureFile{std::move(bytes.value()), reread_open_file(file.release())};
}

}  // namespace core
