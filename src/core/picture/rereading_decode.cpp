#include "core/picture/rereading_decode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/files/big_buffer.h"

namespace core {

namespace {

constexpr std::size_t window_pieces = 2;
constexpr std::size_t no_piece = std::numeric_limits<std::size_t>::max();

// The file as FreeImage's memory reader shows bytes, from pieces read again.
class Reader {
public:
    explicit Reader(FileRereader& again)
        : again_(again),
          length_(static_cast<long>(again.length())),
          window_(window_pieces * FileRereader::piece_bytes) {}

    bool failed() const { return failed_; }

    // As FreeImage's memory reader: whole items while they last, then the
    // bytes of the part of an item left and a short count.
    unsigned read(void* buffer, unsigned size, unsigned count) {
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
        return whole;
    }

    // As FreeImage's memory reader: anywhere from 0 on, past the end too.
    int seek(long offset, int origin) {
        const long base = origin == SEEK_CUR ? position_ : origin == SEEK_END ? length_ : 0;
        if (base + offset < 0) return -1;
        position_ = base + offset;
        return 0;
    }

    long tell() const { return position_; }

private:
    // `size` bytes from the position on, which lie inside the file.
    bool copy(std::uint8_t* out, std::size_t size) {
        while (size > 0) {
            const auto at = static_cast<std::size_t>(position_);
            const std::uint8_t* piece = piece_holding(at / FileRereader::piece_bytes);
            if (piece == nullptr) return false;
            const std::size_t offset = at % FileRereader::piece_bytes;
            const std::size_t part = std::min(size, FileRereader::piece_bytes - offset);
            std::memcpy(out, piece + offset, part);
            out += part;
            size -= part;
            position_ += static_cast<long>(part);
        }
        return true;
    }

    const std::uint8_t* piece_holding(std::size_t index) {
        for (std::size_t slot = 0; slot < window_pieces; ++slot) {
            if (held_[slot] == index) return window_.data() + slot * FileRereader::piece_bytes;
        }
        // The slot not used last.
        const std::size_t slot = held_[0] == last_used_ ? 1 : 0;
        std::uint8_t* place = window_.data() + slot * FileRereader::piece_bytes;
        held_[slot] = no_piece;
        if (failed_ || !again_.read_piece(index, place)) {
            failed_ = true;
            return nullptr;
        }
        held_[slot] = index;
        last_used_ = index;
        return place;
    }

    FileRereader& again_;
    long length_;
    long position_ = 0;
    FileBytes window_;
    std::size_t held_[window_pieces] = {no_piece, no_piece};
    std::size_t last_used_ = no_piece;
    bool failed_ = false;
};

Reader& reader_of(fi_handle handle) { return *static_cast<Reader*>(handle); }

unsigned DLL_CALLCONV read_bytes(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    return reader_of(handle).read(buffer, size, count);
}
unsigned DLL_CALLCONV write_nothing(void*, unsigned, unsigned, fi_handle) { return 0; }
int DLL_CALLCONV seek(fi_handle handle, long offset, int origin) { return reader_of(handle).seek(offset, origin); }
long DLL_CALLCONV tell(fi_handle handle) { return reader_of(handle).tell(); }

}  // namespace

FreeImageBitmap decode_rereading(FileBytes& bytes, FREE_IMAGE_FORMAT format, FileRereader& again) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<long>::max())) return nullptr;
    again.remember(bytes);
    // The bytes go back to the system, not to the buffers kept for the next
    // load (core/files/big_buffer.h), nor does what is kept stay: FreeImage
    // is about to take a bitmap's worth of new memory.
    FileBytes().swap(bytes);
    release_kept_big_buffers();
    Reader reader(again);
    FreeImageIO io{read_bytes, write_nothing, seek, tell};
    FreeImageBitmap bitmap(FreeImage_LoadFromHandle(format, &io, &reader, 0));
    if (reader.failed()) bitmap.reset();
    return bitmap;
}

}  // namespace core
