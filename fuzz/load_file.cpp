// Loads each file named on the command line as the editor does (both
// decoders) and prints the outcome and the time it took: a driver for
// measuring hostile files, e.g. under /usr/bin/time -v.

#include <chrono>
#include <cstdio>

#include "core/picture/load_picture.h"
#include "gfx/image_file.h"

namespace {

const char* kind_name(core::LoadFailureKind kind) {
    switch (kind) {
    case core::LoadFailureKind::unreadable: return "unreadable";
    case core::LoadFailureKind::unsupported_format: return "unsupported_format";
    case core::LoadFailureKind::damaged: return "damaged";
    case core::LoadFailureKind::too_large: return "too_large";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const auto loaded = core::load_picture(argv[i], gfx::decode_image_memory);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (loaded) {
            FIBITMAP* bitmap = loaded.value().bitmap.get();
            std::printf("%s: loaded %ux%u, preview %dx%d, %.1f ms\n", argv[i], FreeImage_GetWidth(bitmap),
                        FreeImage_GetHeight(bitmap), loaded.value().preview.width(), loaded.value().preview.height(),
                        ms);
        } else {
            std::printf("%s: %s (%lld x %lld), %.1f ms\n", argv[i], kind_name(loaded.error().kind),
                        loaded.error().width, loaded.error().height, ms);
        }
    }
    return 0;
}
