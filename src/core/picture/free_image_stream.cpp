#include "core/picture/free_image_stream.h"

#include <algorithm>
#include <cstdio>

namespace core {

namespace {

class Stream {
public:
    Stream(long length, StreamBytes& bytes, LoadProgress* progress)
        : length_(length), bytes_(bytes), progress_(progress) {}

    bool failed() const { return failed_; }

    unsigned read(void* buffer, unsigned size, unsigned count) {
        // A cancelled decode reads nothing more: the decoder takes it as the end of the data and stops.
        if (progress_ != nullptr && progress_->cancelled()) return 0;
        if (size == 0) return count;
        auto* out = static_cast<std::uint8_t*>(buffer);
        const long remaining = std::max(0L, length_ - position_);
        const unsigned whole = static_cast<unsigned>(std::min<long>(count, remaining / static_cast<long>(size)));
        if (!copy(out, static_cast<std::size_t>(whole) * size)) return 0;
        if (whole < count) {
            const long part = remaining - static_cast<long>(whole) * static_cast<long>(size);
            if (part > 0 && !copy(out + static_cast<std::size_t>(whole) * size, static_cast<std::size_t>(part))) {
                return 0;
            }
            position_ = length_;
        }
        if (progress_ != nullptr) progress_->report(std::min<long long>(consumed_, length_), length_);
        return whole;
    }

    int seek(long offset, int origin) {
        const long base = origin == SEEK_CUR ? position_ : origin == SEEK_END ? length_ : 0;
        if (base + offset < 0) return -1;
        position_ = base + offset;
        return 0;
    }

    long tell() const { return position_; }

private:
    // `size` bytes from the position on, which lie inside the stream.
    bool copy(std::uint8_t* out, std::size_t size) {
        if (size == 0) return true;
        if (failed_ || !bytes_.copy(out, static_cast<std::size_t>(position_), size)) {
            failed_ = true;
            return false;
        }
        position_ += static_cast<long>(size);
        consumed_ += static_cast<long long>(size);
        return true;
    }

    long length_;
    StreamBytes& bytes_;
    LoadProgress* progress_;
    long position_ = 0;
    long long consumed_ = 0;
    bool failed_ = false;
};

Stream& stream_of(fi_handle handle) { return *static_cast<Stream*>(handle); }

unsigned DLL_CALLCONV read_items(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    return stream_of(handle).read(buffer, size, count);
}
unsigned DLL_CALLCONV write_nothing(void*, unsigned, unsigned, fi_handle) { return 0; }
int DLL_CALLCONV seek_to(fi_handle handle, long offset, int origin) { return stream_of(handle).seek(offset, origin); }
long DLL_CALLCONV tell_position(fi_handle handle) { return stream_of(handle).tell(); }

}  // namespace

FreeImageBitmap load_from_stream(FREE_IMAGE_FORMAT format, long length, StreamBytes& bytes, LoadProgress* progress) {
    Stream stream(length, bytes, progress);
    FreeImageIO io{read_items, write_nothing, seek_to, tell_position};
    FreeImageBitmap bitmap(FreeImage_LoadFromHandle(format, &io, &stream, 0));
    if (stream.failed() || (progress != nullptr && progress->cancelled())) bitmap.reset();
    return bitmap;
}

}  // namespace core
