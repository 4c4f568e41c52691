#pragma once

// The photos the quality measurements run on: Debian's scikit-image data
// pictures, fetched by scripts/fetch-quality-photos (not committed).

#include <filesystem>
#include <vector>

#include "core/free_image_bitmap.h"

namespace bench {

// TESSORA_QUALITY_PHOTOS, or the build tree's quality-photos folder.
std::filesystem::path quality_photo_folder();
// The photos in that folder, sorted by name; empty when none were fetched.
std::vector<std::filesystem::path> quality_photo_paths();
// One of them as a 24-bit bitmap; null when it cannot be read.
core::FreeImageBitmap load_quality_photo(const std::filesystem::path& path);

}  // namespace bench
