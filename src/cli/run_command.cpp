#include "cli/run_command.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/batch_export.h"
#include "cli/exit_codes.h"
#include "cli/export_plan.h"
#include "cli/export_progress.h"
#include "cli/interruption.h"
#include "cli/memory_budget.h"
#include "core/palettes/palette_list.h"
#include "core/palettes/palette_names.h"
#include "messages/command_line_messages.h"
#include "messages/messages.h"

namespace cli {

namespace {

// The folders named by --output, made before any picture is exported.
bool make_folders(const std::vector<PlannedExport>& plan, std::ostream& err) {
    std::set<std::string> folders;
    for (const PlannedExport& planned : plan) {
        if (!planned.folder.empty()) folders.insert(planned.folder);
    }
    for (const std::string& folder : folders) {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::u8path(folder), error);
        if (error) {
            err << messages::command_line::folder_not_made(folder, error.message());
            return false;
        }
    }
    return true;
}

// The palette --palette names; the folders are read only when a palette is
// asked for. A name nothing answers to is the usage error's text.
core::Result<std::optional<core::PaletteChoice>, std::string> resolve_palette(const std::string& name,
                                                                              std::ostream& err) {
    // "off" is the first name palette_names gives, whatever the folders hold.
    const bool off = name == core::palette_names({}).front();
    std::vector<core::PaletteChoice> choices;
    if (!off) {
        const core::PaletteList list = core::palette_list_with_installed(core::installed_palette_folder());
        for (const core::PaletteFileFailure& failure : list.failures) {
            err << messages::palette_file_failure_line(failure) << '\n';
        }
        choices = list.choices;
    }
    auto found = core::palette_by_name(name, choices);
    if (found) {
        std::optional<core::PaletteChoice> choice = std::move(found.value().choice);
        // A folder's file is read only now that it is the one asked for.
        if (choice) {
            const std::string file = choice->unread_file;
            const auto read = core::read_palette_choice(*choice);
            if (!read) return messages::command_line::malformed_palette_file(file, read.error());
        }
        return choice;
    }
    const core::UnknownPalette& unknown = found.error();
    if (unknown.file_error) return messages::command_line::malformed_palette_file(name, *unknown.file_error);
    return messages::command_line::unknown_palette(name, core::palette_names(choices));
}

int run_export(const ExportOptions& options, std::ostream& err, bool terminal) {
    auto palette = resolve_palette(options.palette, err);
    if (!palette) {
        err << messages::command_line::usage_error_text(palette.error());
        return exit_usage_error;
    }
    const auto plan = plan_exports(options);
    if (!plan) {
        err << plan.error().text;
        return exit_usage_error;
    }
    if (!make_folders(plan.value(), err)) return exit_some_failed;
    StreamProgress progress(err, terminal);
    ExportSettings settings;
    settings.selection = options.selection;
    settings.size = options.size;
    settings.palette = std::move(palette.value());
    settings.dither = options.dither;
    settings.style = options.style;
    if (options.jobs > default_job_count()) err << messages::command_line::more_jobs_than_cores(default_job_count());
    const Interruption interruption;
    const std::uint64_t memory = options.memory ? *options.memory : default_memory_budget();
    const ExportCounts counts = export_all(plan.value(), settings, options.jobs, memory, progress);
    if (Interruption::requested()) {
        err << messages::command_line::interrupted(Interruption::signal(), counts.exported, counts.failed,
                                                   counts.stopped);
        return Interruption::exit_code();
    }
    return counts.failed == 0 ? exit_all_exported : exit_some_failed;
}

}  // namespace

int run_command(const Command& command, std::ostream& out, std::ostream& err, bool terminal) {
    if (const auto* text = std::get_if<ShowText>(&command)) {
        out << text->text;
        return exit_all_exported;
    }
    if (const auto* usage = std::get_if<UsageError>(&command)) {
        err << usage->text;
        return exit_usage_error;
    }
    if (const auto* options = std::get_if<ExportOptions>(&command)) return run_export(*options, err, terminal);
    return exit_usage_error;
}

}  // namespace cli
