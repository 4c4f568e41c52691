#include "core/files/output_files.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "base/paths.h"

namespace core {

std::string proposed_output_name(const std::string& picture_path) {
    return base::without_extension(base::file_name(picture_path)) + ".png";
}

std::string output_file_name(const std::string& base, int index) {
    return base + "_" + std::to_string(1 << index) + ".png";
}

std::vector<std::string> output_file_names(const std::string& chosen_path) {
    const std::string files_base = base::without_extension(chosen_path);
    std::vector<std::string> names;
    for (int i = 0; i < Pixelation::output_count; ++i) names.push_back(output_file_name(files_base, i));
    return names;
}

std::vector<std::string> existing_output_files(const std::string& chosen_path) {
    std::vector<std::string> existing;
    for (const std::string& name : output_file_names(chosen_path)) {
        std::error_code error;
        // The names are UTF-8: u8path keeps them whole on Windows too.
        if (std::filesystem::exists(std::filesystem::u8path(name), error)) existing.push_back(name);
    }
    return existing;
}

PendingOutputFiles::PendingOutputFiles(const Pixelation& pixelation, const std::string& chosen_path)
    : files_base_(base::without_extension(chosen_path)) {
    // All five are written and on their way to the disk before the first is
    // waited for.
    for (int i = 0; i < Pixelation::output_count; ++i) {
        files_.push_back(std::make_unique<PendingPngFile>(pixelation.output(0), output_file_name(files_base_, i),
                                                          pixelation.palette_entries(), 1 << i));
    }
}

Result<Done, std::vector<FileFailure>> PendingOutputFiles::finish() {
    std::vector<FileFailure> failures;
    for (int i = 0; i < Pixelation::output_count; ++i) {
        const auto written = files_[static_cast<std::size_t>(i)]->finish(FolderFlush::by_caller);
        if (!written) failures.push_back({output_file_name(files_base_, i), written.error()});
    }
    // The five new entries of the folder reach the disk together.
    if (failures.size() < static_cast<std::size_t>(Pixelation::output_count)) {
        flush_folder(base::folder_of(files_base_));
    }
    if (!failures.empty()) return failures;
    return Done{};
}

Result<Done, std::vector<FileFailure>> save_outputs(const Pixelation& pixelation, const std::string& chosen_path) {
    PendingOutputFiles files(pixelation, chosen_path);
    return files.finish();
}

}  // namespace core
