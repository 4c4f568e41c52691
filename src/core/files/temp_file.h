#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace core {

// Whether a file's move makes the folder's new entry durable at once, or the
// caller does that once for several files (flush_folder).
enum class FolderFlush { now, by_caller };

// Puts a folder's entries (what moves into it changed) on the disk; the folder
// ends in a separator, or is empty for the current folder. Nothing on Windows,
// where each move is written through.
void flush_folder(const std::string& folder);

// A new file next to the one it will replace, written and then moved over it
// in one step. Every error is an errno value, on every system. Closed and
// removed on destruction unless it took its final name.
class TempFile {
public:
    // Creates an empty file in `folder` (which ends in a separator, or is
    // empty for the current folder); see error().
    explicit TempFile(const std::string& folder);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Why the file could not be created, or 0.
    int error() const { return error_; }
    // Writes all of `size` bytes; 0 or the error.
    int write(const void* bytes, std::size_t size);
    // Moves the write position as fseek does; false on failure.
    bool seek(long offset, int origin);
    // The write position, or -1.
    long tell();
    // Starts putting what was written on the disk without waiting for it
    // (Linux; elsewhere flush_and_close does all of it).
    void start_flush();
    // Puts the contents on the disk and closes the file; 0 or the error.
    int flush_and_close();
    // Gives the closed file the name `path`, replacing a file of that name,
    // durably (with FolderFlush::by_caller once the caller flushes the
    // folder); 0 or the error.
    int move_to(const std::string& path, FolderFlush flush = FolderFlush::now);

private:
    std::intptr_t handle_ = -1;  // a descriptor, or a HANDLE on Windows
    std::string path_;           // empty once the file has its final name
    std::string folder_;
    int error_ = 0;
};

}  // namespace core
