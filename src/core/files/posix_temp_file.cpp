// The temporary file on POSIX systems: mkstemp, write, fsync, rename.

#include "core/files/temp_file.h"

#include "core/files/stale_temp_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace core {

namespace {

// The end of the name of the file a picture is written to before it takes
// its name; the start names the process (core/files/stale_temp_files.h).
const char* const temp_name_random_part = "XXXXXX";
// Permissions of a new file before the umask, as fopen would create it.
constexpr mode_t new_file_mode = 0666;

// The process's umask, read without changing it where the system shows it
// (Linux 4.7 on): setting it to read it would race with another thread
// writing a file meanwhile.
mode_t current_umask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string field = "Umask:";
    while (std::getline(status, line)) {
        if (line.compare(0, field.size(), field) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + field.size(), nullptr, 8));
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// mkstemp creates 0600; the saved picture gets the usual permissions instead.
int give_usual_permissions(int fd) {
    static const mode_t mask = current_umask();
    return ::fchmod(fd, new_file_mode & ~mask) == 0 ? 0 : errno;
}

}  // namespace

// Makes a rename itself durable: the folder's entry reaches the disk.
void flush_folder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

TempFile::TempFile(const std::string& folder) : folder_(folder) {
    remove_stale_temp_files(folder);
    const std::string pattern = folder + temp_name_prefix_of_this_process() + temp_name_random_part;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error_ = errno;
        return;
    }
    handle_ = fd;
    path_ = name.data();
    error_ = give_usual_permissions(fd);
}

TempFile::~TempFile() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    if (!path_.empty()) ::unlink(path_.c_str());
}

int TempFile::write(const void* bytes, std::size_t size) {
    const auto* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = ::write(static_cast<int>(handle_), next, size);
        if (written < 0) {
            if (errno != EINTR) return errno;
            continue;
        }
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

bool TempFile::seek(long offset, int origin) { return ::lseek(static_cast<int>(handle_), offset, origin) >= 0; }

long TempFile::tell() { return static_cast<long>(::lseek(static_cast<int>(handle_), 0, SEEK_CUR)); }

void TempFile::start_flush() {
#if defined(__linux__)
    // Writing back now lets the flushes of several files end in one commit
    // of the file system's journal instead of one each.
    ::sync_file_range(static_cast<int>(handle_), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

int TempFile::flush_and_close() {
    // A power cut after the rename must not leave an empty file under the name.
    if (::fsync(static_cast<int>(handle_)) != 0) return errno;
    const int result = ::close(static_cast<int>(handle_));
    handle_ = -1;
    return result == 0 ? 0 : errno;
}

int TempFile::move_to(const std::string& path, FolderFlush flush) {
    if (::rename(path_.c_str(), path.c_str()) != 0) return errno;
    path_.clear();
    if (flush == FolderFlush::now) flush_folder(folder_);
    return 0;
}

}  // namespace core
