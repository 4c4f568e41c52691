/*
 * Lists one folder, chosen afresh on each call, into sorted paths; decoding is separate, so a
 * caller holds only the bitmaps it loads.
 */
#include "quality_photos.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>

namespace bench {

std::filesystem::path quality_photo_folder() {
    if (const char* folder = std::getenv("TESSORA_QUALITY_PHOTOS")) return folder;
    return std::filesystem::path(TESSORA_BENCH_CACHE_DIR).parent_path() / "quality-photos";
}

std::vector<std::filesystem::path> quality_photo_paths() {
    std::vector<std::filesystem::path> photos;
    std::error_code error;
    // With the error code, a folder that cannot be opened yields no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(quality_photo_folder(), error)) {
        photos.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps it the same between runs.
    std::sort(photos.begin(), photos.end());
    return photos;
}

core::FreeImageBitmap load_quality_photo(const std::filesystem::path& path) {
    const std::string name = path.string();
    const core::FreeImageBitmap loaded(FreeImage_Load(FreeImage_GetFileType(name.c_str(), 0), name.c_str(), 0));
    if (!loaded) return nullptr;
    // The conversion allocates a new bitmap, so `loaded` still frees its own.
    return core::FreeImageBitmap(FreeImage_ConvertTo24Bits(loaded.get()));
}

}  // namespace bench
