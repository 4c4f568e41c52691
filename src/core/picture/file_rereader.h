#pragma once

#include <cstddef>
#include <cstdint>

#include "core/files/file_bytes.h"

namespace core {

// A picture file kept open after it was read whole, so that a decoder can be
// given its bytes again one piece at a time instead of holding them all
// beside the picture's bitmap. What each piece held when it was read and
// checked is remembered (a hash with a seed of the load's own), and a piece
// read again must hold the same, so that the decoder still sees only the
// checked bytes however the file changes meanwhile. Linux only.
class FileRereader {
public:
    static constexpr std::size_t piece_bytes = std::size_t{8} << 20;

    virtual ~FileRereader() = default;
    // Remembers the pieces of `bytes`, the whole file as it was read.
    virtual void remember(const FileBytes& bytes) = 0;
    // Reads piece `index` (piece_bytes long, the last one shorter) into
    // `into`; false when the file no longer holds what was remembered.
    virtual bool read_piece(std::size_t index, std::uint8_t* into) = 0;
    // The file's length as it was read.
    virtual std::size_t length() const = 0;
};

}  // namespace core
