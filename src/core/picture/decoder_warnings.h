#pragma once

namespace core {

// Listens, while it lives, for the warnings FreeImage's decoders give on the
// current thread. FreeImage passes them to one process-wide callback; each
// thread hears only its own decode's.
class DecoderWarnings {
public:
    DecoderWarnings();
    ~DecoderWarnings();
    DecoderWarnings(const DecoderWarnings&) = delete;
    DecoderWarnings& operator=(const DecoderWarnings&) = delete;

    // The JPEG decoder ran out of data before the picture ended and filled in
    // the rest (libjpeg's JWRN_JPEG_EOF): the file was cut short.
    bool data_ended_early() const;
};

}  // namespace core
