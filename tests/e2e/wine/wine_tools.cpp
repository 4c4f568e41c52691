/*
 * Finds the test settings in the environment or falls back to a default, rewrites Linux paths for
 * wine, and reads files whole for comparison byte for byte.
 */
#include "wine_tools.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace e2e {

std::string environment_or(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

std::string dist_folder() {
    return environment_or("TESSORA_WIN64_DIST", std::string(TESSORA_SOURCE_DIR) + "/dist/tessora-win64");
}

std::string windows_path(const std::string& linux_path) {
    // Needs an absolute path: /tmp/a.png becomes Z:\tmp\a.png.
    std::string path = "Z:" + linux_path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace e2e
