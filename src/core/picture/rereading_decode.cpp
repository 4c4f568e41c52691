#include "core/picture/rereading_decode.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/files/big_buffer.h"
#include "core/picture/free_image_stream.h"

namespace core {

namespace {

constexpr std::size_t window_pieces = 2;
constexpr std::size_t no_piece = std::numeric_limits<std::size_t>::max();

// The file's bytes from pieces read again, at most two in memory at a time.
class PieceBytes final : public StreamBytes {
public:
    explicit PieceBytes(FileRereader& again) : again_(again), window_(window_pieces * FileRereader::piece_bytes) {}

    bool copy(std::uint8_t* out, std::size_t at, std::size_t size) override {
        while (size > 0) {
            const std::uint8_t* piece = piece_holding(at / FileRereader::piece_bytes);
            if (piece == nullptr) return false;
            const std::size_t offset = at % FileRereader::piece_bytes;
            const std::size_t part = std::min(size, FileRereader::piece_bytes - offset);
            std::memcpy(out, piece + offset, part);
            out += part;
            at += part;
            size -= part;
        }
        return true;
    }

private:
    const std::uint8_t* piece_holding(std::size_t index) {
        for (std::size_t slot = 0; slot < window_pieces; ++slot) {
            if (held_[slot] == index) return window_.data() + slot * FileRereader::piece_bytes;
        }
        // The slot not used last.
        const std::size_t slot = held_[0] == last_used_ ? 1 : 0;
        std::uint8_t* place = window_.data() + slot * FileRereader::piece_bytes;
        held_[slot] = no_piece;
        if (!again_.read_piece(index, place)) return nullptr;
        held_[slot] = index;
        last_used_ = index;
        return place;
    }

    FileRereader& again_;
    FileBytes window_;
    std::size_t held_[window_pieces] = {no_piece, no_piece};
    std::size_t last_used_ = no_piece;
};

}  // namespace

FreeImageBitmap decode_rereading(FileBytes& bytes, FREE_IMAGE_FORMAT format, FileRereader& again,
                                 LoadProgress* progress) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<long>::max())) return nullptr;
    again.remember(bytes);
    // The bytes go back to the system, not to the buffers kept for the next
    // load (core/files/big_buffer.h), nor does what is kept stay: FreeImage
    // is about to take a bitmap's worth of new memory.
    FileBytes().swap(bytes);
    release_kept_big_buffers();
    PieceBytes pieces(again);
    return load_from_stream(format, static_cast<long>(again.length()), pieces, progress);
}

}  // namespace core
