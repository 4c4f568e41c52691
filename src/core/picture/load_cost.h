#pragma once

#include <cstdint>
#include <string>

namespace core {

// About how many bytes loading the picture at `path` for an export takes at
// its peak: the file's bytes, FreeImage's bitmap at four bytes a pixel and a
// margin for the decoder and the outputs. The size comes from the header alone
// (a few kilobytes are read, no pixel is decoded); a file whose header cannot
// be read costs its length and the margin (its load fails early).
std::uint64_t estimated_load_bytes(const std::string& path);

}  // namespace core
