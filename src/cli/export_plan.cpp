#include "cli/export_plan.h"

#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "base/paths.h"
#include "messages/command_line_messages.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

bool names_a_folder(const std::string& output, std::size_t picture_count) {
    if (picture_count > 1) return true;
    std::error_code ignored;
    return output.back() == '/' || fs::is_directory(fs::u8path(output), ignored);
}

// The same file on the disk, however the two paths were written: the folder
// with its links resolved (a linked folder, "./" and "a/../" name the folder
// they lead to), then the name.
std::string comparable(const std::string& base) {
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::u8path(base), error);
    const fs::path resolved = fs::weakly_canonical(absolute, error);
    return (error ? absolute.lexically_normal() : resolved).u8string();
}

#ifndef _WIN32
// The first output file's device and inode when it exists already: two names
// of one file (a hard link) are the same output even in different folders.
std::optional<std::pair<dev_t, ino_t>> existing_first_output(const std::string& base) {
    struct stat status {};
    if (stat(core::output_file_name(base, 0).c_str(), &status) != 0) return std::nullopt;
    return std::make_pair(status.st_dev, status.st_ino);
}
#endif

}  // namespace

core::Result<std::vector<PlannedExport>, UsageError> plan_exports(const ExportOptions& options) {
    std::vector<PlannedExport> plan;
    const bool into_folder =
        options.output && !options.output->empty() && names_a_folder(*options.output, options.pictures.size());
    for (const std::string& picture : options.pictures) {
        PlannedExport planned{picture, "", ""};
        if (into_folder) {
            planned.folder = *options.output;
            planned.base = base::join(planned.folder, base::without_extension(base::file_name(picture)));
        } else if (options.output) {
            planned.base = *options.output;
        } else {
            planned.base = base::without_extension(picture);
        }
        plan.push_back(planned);
    }

    const auto same_files = [](const PlannedExport& first, const PlannedExport& second) {
        return UsageError{messages::command_line::usage_error_text(
            messages::command_line::same_base_name(first.picture, second.picture, second.base))};
    };
    std::map<std::string, const PlannedExport*> seen;
#ifndef _WIN32
    std::map<std::pair<dev_t, ino_t>, const PlannedExport*> seen_files;
#endif
    for (const PlannedExport& planned : plan) {
        const auto [found, added] = seen.emplace(comparable(planned.base), &planned);
        if (!added) return same_files(*found->second, planned);
#ifndef _WIN32
        if (const auto file = existing_first_output(planned.base)) {
            const auto [found_file, added_file] = seen_files.emplace(*file, &planned);
            if (!added_file) return same_files(*found_file->second, planned);
        }
#endif
    }
    return plan;
}

}  // namespace cli
