#include "base/paths.h"

#include <algorithm>
#include <cctype>

namespace base {

namespace {

#ifdef _WIN32
constexpr char added_separator = '\\';  // as std::filesystem writes it there
#else
constexpr char added_separator = '/';
#endif

// Whether `path` starts with a drive and nothing after it ends a folder:
// "C:" or "C:name" (Windows only).
bool is_drive_only(const std::string& path) {
#ifdef _WIN32
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])) &&
           std::none_of(path.begin(), path.end(), is_folder_separator);
#else
    (void)path;
    return false;
#endif
}

// Where the file name starts: after the last separator (on Windows, after a
// bare drive "C:" when there is none).
std::size_t name_start(const std::string& path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        if (is_folder_separator(path[i - 1])) return i;
    }
    return is_drive_only(path) ? 2 : 0;
}

// Where the extension's dot is; npos when the file name has none.
std::size_t extension_dot(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || dot < name_start(path) ? std::string::npos : dot;
}

}  // namespace

bool is_folder_separator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

std::string file_name(const std::string& path) { return path.substr(name_start(path)); }

std::string folder_of(const std::string& path) { return path.substr(0, name_start(path)); }

std::string file_extension(const std::string& path) {
    const std::size_t dot = extension_dot(path);
    if (dot == std::string::npos) return {};
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::string without_extension(const std::string& path) {
    const std::size_t dot = extension_dot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty() || is_folder_separator(folder.back()) || (is_drive_only(folder) && folder.size() == 2)) {
        return folder + name;
    }
    return folder + added_separator + name;
}

}  // namespace base
