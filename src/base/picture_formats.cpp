#include "base/picture_formats.h"

#include <algorithm>
#include <cctype>

namespace base {

std::optional<PictureFormat> picture_format_named_by(const std::string& extension) {
    std::string name = extension;
    if (!name.empty() && name.front() == '.') name.erase(0, 1);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const PictureExtension& entry : picture_extensions) {
        if (name == entry.extension) return entry.format;
    }
    return std::nullopt;
}

std::vector<std::string> picture_extension_names() {
    std::vector<std::string> names;
    for (const PictureExtension& entry : picture_extensions) names.emplace_back(entry.extension);
    return names;
}

std::string picture_format_list(const std::string& conjunction) {
    std::string list;
    for (std::size_t i = 0; i < picture_formats.size(); ++i) {
        if (i > 0) list += i + 1 == picture_formats.size() ? " " + conjunction + " " : ", ";
        list += picture_formats[i].name;
    }
    return list;
}

}  // namespace base
