#include "core/executable_folder.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <vector>
#endif

namespace core {

namespace {
// The installed data folder, relative to the folder of the executable.
constexpr const char* installed_data_folder = "../share/tessora/";
}  // namespace

std::string find_data_file(const std::string& folder, const std::string& name) {
    const std::string beside = folder + name;
    const std::string installed = folder + installed_data_folder + name;
    std::error_code ignored;
    if (!std::filesystem::exists(beside, ignored) && std::filesystem::exists(installed, ignored)) return installed;
    return beside;
}

std::string folder_of_path(const std::string& path, char separator) {
    const std::string::size_type last = path.rfind(separator);
    if (last == std::string::npos) {
        return "";
    }
    return path.substr(0, last + 1);
}

#ifdef _WIN32

std::string executable_folder() {
    constexpr DWORD buffer_size = 260;
    char buffer[buffer_size];
    const DWORD length = GetModuleFileNameA(NULL, buffer, buffer_size);
    // A path that filled the whole buffer was cut short: its folder would be
    // wrong, so fall back to the current folder as for a failed call.
    if (length == 0 || length >= buffer_size) {
        return "";
    }
    return folder_of_path(std::string(buffer, length), '\\');
}

#else

std::string executable_folder() {
    // readlink does not say whether it truncated, so grow until the link fits
    // with room to spare.
    constexpr std::size_t longest_path = 1 << 16;
    std::vector<char> buffer(256);
    while (buffer.size() <= longest_path) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length <= 0) {
            return "";
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return folder_of_path(std::string(buffer.data(), static_cast<std::size_t>(length)), '/');
        }
        buffer.resize(buffer.size() * 2);
    }
    return "";
}

#endif

}  // namespace core
