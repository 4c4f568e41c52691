#include "cli/export_plan.h"

#include <filesystem>
#include <map>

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

// The same file on the disk, however the two paths were written.
std::string comparable(const std::string& base) {
    std::error_code ignored;
    const fs::path absolute = fs::absolute(fs::u8path(base), ignored);
    return absolute.lexically_normal().u8string();
}

}  // namespace

core::Result<std::vector<PlannedExport>, UsageError> plan_exports(const ExportOptions& options) {
    std::vector<PlannedExport> plan;
    const bool into_folder = options.output && !options.output->empty() &&
                             names_a_folder(*options.output, options.pictures.size());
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

    std::map<std::string, const PlannedExport*> seen;
    for (const PlannedExport& planned : plan) {
        const auto [found, added] = seen.emplace(comparable(planned.base), &planned);
        if (!added) {
            return UsageError{messages::command_line::usage_error_text(
                messages::command_line::same_base_name(found->second->picture, planned.picture, planned.base))};
        }
    }
    return plan;
}

}  // namespace cli
