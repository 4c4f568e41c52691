// S: the five output bitmaps as PNG files named after one chosen path.

#include <cstdio>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "document/image_document.h"
#include "document/write_png_file.h"

namespace {

const char* const output_name_format = "%s_%d.png";
constexpr std::size_t output_name_capacity = 1024;
const char* const save_failed_caption = "Could not save the pictures";

#ifdef _WIN32
const char* const path_separators = "/\\";
#else
const char* const path_separators = "/";
#endif

struct FailedFile {
    std::string name;
    std::string reason;
};

std::string save_failure_text(const std::vector<FailedFile>& failures) {
    std::string text = "These files could not be written:";
    for (const FailedFile& failure : failures) text += "\n" + failure.name + " (" + failure.reason + ")";
    return text;
}

}  // namespace

std::string before_last_dot(const std::string& path) {
    const auto dot = path.rfind('.');
    if (dot == std::string::npos) return path;
    // A dot in a folder's name is not an extension.
    const auto separator = path.find_last_of(path_separators);
    if (separator != std::string::npos && dot < separator) return path;
    return path.substr(0, dot);
}

void ImageDocument::save_outputs() {
    const std::string path = dialogs().save_file();
    if (path.empty()) return;

    const std::string base = before_last_dot(path);
    std::vector<FailedFile> failures;
    for (int i = 0; i < output_count; ++i) {
        const int factor = 1 << i;
        char name[output_name_capacity];
        const int length = std::snprintf(name, sizeof name, output_name_format, base.c_str(), factor);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof name) {
            failures.push_back({base + "_" + std::to_string(factor) + ".png", "the name is too long"});
            continue;
        }
        std::string error;
        if (!document::write_png_file(outputs[i].get(), name, error)) failures.push_back({name, error});
    }

    if (!failures.empty()) dialogs().show_error(save_failure_text(failures), save_failed_caption);
}
