#pragma once

// What the tests of the Windows build share: where make windows leaves its
// files, and Linux paths as wine names them.

#include <filesystem>
#include <string>

namespace e2e {

// The variable's value, or `fallback` when it is unset or empty.
std::string environment_or(const char* name, const std::string& fallback);

// The zip's folder, as make windows leaves it (TESSORA_WIN64_DIST overrides it).
std::string dist_folder();

// The name wine gives a Linux path: drive Z: is the root folder.
std::string windows_path(const std::string& linux_path);

// The whole file; empty when it cannot be read.
std::string file_bytes(const std::filesystem::path& path);

}  // namespace e2e
