#pragma once

namespace core {

// What a picture's decode tells the one who asked for it, and how that one
// stops it: the decoder calls report() as it gets on (rows for libjpeg,
// bytes read for FreeImage's decoders) and asks cancelled() as often (each
// row, each read), so that a stopped decode ends within milliseconds. The
// decoder may run on another thread than the one that reads or cancels.
class LoadProgress {
public:
    virtual ~LoadProgress() = default;
    // `done` of `total` units; done never goes back within one load.
    virtual void report(long long done, long long total) = 0;
    virtual bool cancelled() const = 0;
};

}  // namespace core
