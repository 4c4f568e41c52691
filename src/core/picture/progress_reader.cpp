#include "core/picture/progress_reader.h"

#include <cstring>
#include <limits>

#include "core/picture/free_image_stream.h"

namespace core {

namespace {

class MemoryBytes final : public StreamBytes {
public:
    explicit MemoryBytes(const FileBytes& bytes) : bytes_(bytes) {}
    bool copy(std::uint8_t* out, std::size_t at, std::size_t size) override {
        std::memcpy(out, bytes_.data() + at, size);
        return true;
    }

private:
    const FileBytes& bytes_;
};

}  // namespace

FreeImageBitmap load_reporting_reads(FREE_IMAGE_FORMAT format, const FileBytes& bytes, LoadProgress& progress) {
    // FreeImage's stream positions are longs, 32 bits on Windows.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
    MemoryBytes source(bytes);
    return load_from_stream(format, static_cast<long>(bytes.size()), source, &progress);
}

}  // namespace core
