#include "core/picture/posix_file_rereader.h"

#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <random>
#include <vector>

namespace core {

namespace {

class PosixFileRereader : public FileRereader {
public:
    explicit PosixFileRereader(int descriptor) : descriptor_(descriptor), seed_(std::random_device{}()) {}
    ~PosixFileRereader() override { ::close(descriptor_); }
    PosixFileRereader(const PosixFileRereader&) = delete;
    PosixFileRereader& operator=(const PosixFileRereader&) = delete;

    void remember(const FileBytes& bytes) override {
        length_ = bytes.size();
        hashes_.clear();
        for (std::size_t at = 0; at < length_; at += piece_bytes) {
            hashes_.push_back(XXH3_64bits_withSeed(bytes.data() + at, piece_size(at / piece_bytes), seed_));
        }
    }

    bool read_piece(std::size_t index, std::uint8_t* into) override {
        if (index >= hashes_.size()) return false;
        const std::size_t size = piece_size(index);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got =
                ::pread(descriptor_, into + done, size - done, static_cast<off_t>(index * piece_bytes + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            done += static_cast<std::size_t>(got);
        }
        return XXH3_64bits_withSeed(into, size, seed_) == hashes_[index];
    }

    std::size_t length() const override { return length_; }

private:
    std::size_t piece_size(std::size_t index) const {
        const std::size_t at = index * piece_bytes;
        return length_ - at < piece_bytes ? length_ - at : piece_bytes;
    }

    int descriptor_;
    XXH64_hash_t seed_;
    std::size_t length_ = 0;
    std::vector<XXH64_hash_t> hashes_;
};

}  // namespace

std::unique_ptr<FileRereader> reread_open_file(int descriptor) {
    return std::make_unique<PosixFileRereader>(descriptor);
}

}  // namespace core
