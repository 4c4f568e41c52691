// libFuzzer target: the load path on the fuzzer's bytes, as a file with the
// extension TESSORA_FUZZ_EXTENSION, decoded as the editor does (FreeImage and
// the screen decoder on two threads). One binary per extension (fuzz/CMakeLists.txt).

#include <cstddef>
#include <cstdint>
#include "core/load_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    core::FileBytes bytes(data, data + size);
    const auto loaded =
        core::load_picture_from_memory(std::move(bytes), TESSORA_FUZZ_EXTENSION, core::PreviewDecode::reduce_for_preview);
    // A success must hand over both decodes.
    if (loaded.ok() && (!loaded.value().bitmap || loaded.value().preview.is_empty())) __builtin_trap();
    return 0;
}
