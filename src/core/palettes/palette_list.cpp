#include "core/palettes/palette_list.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <filesystem>
#include <system_error>

#include "core/palettes/builtin_palettes.h"
#include "core/files/executable_folder.h"

namespace core {

namespace {

namespace fs = std::filesystem;

constexpr const char* palettes_below_data_home = "/tessora/palettes";
constexpr const char* default_data_home_below_home = "/.local/share";
constexpr const char* installed_palette_folder_name = "palettes";

// The entries directly in `folder` named as palette files, by file name:
// plain files, and whatever else bears such a name (a folder, a pipe, a
// link to a device or to itself), which reading then refuses with a reason.
// Other sub-folders and hidden files are passed over.
std::vector<std::string> palette_files_in(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return files;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        std::error_code kind_error;
        if (!entry.is_regular_file(kind_error) && !has_palette_extension(name)) continue;
        files.push_back(entry.path().string());
    }
    // The system lists a folder in no particular order.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::string user_palette_folder() {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    // Only an absolute folder counts (a relative one is ignored, as XDG asks);
    // on Windows that is a drive or a share, not a leading '/'.
    if (data_home != nullptr && data_home[0] != '\0' && std::filesystem::u8path(data_home).is_absolute()) {
        return std::string(data_home) + palettes_below_data_home;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return "";
    return std::string(home) + default_data_home_below_home + palettes_below_data_home;
}

PaletteList palette_list(const std::vector<std::string>& folders) {
    PaletteList list;
    list.choices = builtin_palettes();
    std::vector<PaletteChoice> from_files;
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        for (const std::string& path : palette_files_in(folder)) {
            if (const std::optional<ParseError> fault = palette_file_fault(path)) {
                list.failures.push_back({path, *fault});
                continue;
            }
            const std::string name = palette_name_of(path);
            from_files.push_back(PaletteChoice{name, Palette{name, {}}, 0, path});
        }
    }
    std::stable_sort(from_files.begin(), from_files.end(),
                     [](const PaletteChoice& x, const PaletteChoice& y) { return x.palette.name < y.palette.name; });
    list.choices.insert(list.choices.end(), from_files.begin(), from_files.end());
    return list;
}

Result<Done, ParseError> read_palette_choice(PaletteChoice& choice) {
    if (choice.unread_file.empty()) return Done{};
    PaletteParse parsed = read_palette_file(choice.unread_file);
    if (!parsed) return parsed.error();
    choice.palette.colours = std::move(parsed.value().colours);
    choice.unread_file.clear();
    return Done{};
}

PaletteList palette_list_with_installed(const std::string& installed_palette_folder) {
    return palette_list({user_palette_folder(), installed_palette_folder});
}

std::string installed_palette_folder() { return find_data_file(executable_folder(), installed_palette_folder_name); }

}  // namespace core
