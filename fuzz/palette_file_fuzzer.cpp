// libFuzzer target: one palette file format's parser on the fuzzer's bytes,
// TESSORA_FUZZ_PALETTE_FORMAT (gpl, hex, pal, png, txt or ase). One binary per format
// (fuzz/CMakeLists.txt), so each learns its own format; a PNG's chunk CRCs
// are made right before the parse. A parse that breaks one of
// palette_parse_checks.h's properties ends the run.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "palette_parse_checks.h"

namespace {

const fuzz_checks::PaletteFormat format = fuzz_checks::palette_format_named(TESSORA_FUZZ_PALETTE_FORMAT);
const std::string name = "fuzzed";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const core::PaletteParse parse = fuzz_checks::parse_palette_bytes(format, data, size, name);
    const std::string problem = fuzz_checks::palette_parse_problem(format, data, size, name, parse);
    if (!problem.empty()) {
        std::fprintf(stderr, "palette_%s: %s\n", TESSORA_FUZZ_PALETTE_FORMAT, problem.c_str());
        __builtin_trap();
    }
    return 0;
}
