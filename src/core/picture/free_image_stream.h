#pragma once

#include <FreeImage.h>

#include <cstddef>
#include <cstdint>

#include "core/free_image_bitmap.h"
#include "core/picture/load_progress.h"

namespace core {

// Where a FreeImage stream's bytes come from: `size` bytes at `at`, which lie
// inside the stream's length; false when they cannot be had.
class StreamBytes {
public:
    virtual ~StreamBytes() = default;
    virtual bool copy(std::uint8_t* out, std::size_t at, std::size_t size) = 0;
};

// FreeImage's decode of `length` bytes as `format` with its default flags,
// read through I/O callbacks that behave as FreeImage's own memory stream
// (FreeImage_OpenMemory) does, so that the decoders see the same reads, short
// counts and seeks: whole items while they last, then the part of an item
// left and a short count; seeks anywhere from 0 on, past the end too. A
// `progress` hears the bytes read so far (which only grow, though a Targa's
// footer is read first) and, once cancelled, reads give nothing more, so
// that the decoder stops. Null when the decode fails, `bytes` failed or the
// decode was cancelled.
FreeImageBitmap load_from_stream(FREE_IMAGE_FORMAT format, long length, StreamBytes& bytes, LoadProgress* progress);

}  // namespace core
