#include "cli/export_picture.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "cli/interruption.h"
#include "core/picture/load_picture.h"
#include "core/files/output_files.h"
#include "core/pixelation.h"
#include "messages/command_line_messages.h"
#include "messages/messages.h"

namespace cli {

namespace {

// The picture made into its five files, which are on their way to the disk
// when this returns them.
core::Result<std::unique_ptr<core::PendingOutputFiles>, std::string> make_files(const PlannedExport& planned,
                                                                                const ExportSettings& settings,
                                                                                int& replaced_files) {
    const std::optional<base::Rect>& selection = settings.selection;
    const int size = settings.size;
    auto loaded = core::load_picture(planned.picture, nullptr);
    if (!loaded) return messages::load_failure_reason(loaded.error());

    core::Pixelation pixelation(std::move(loaded.value().bitmap), std::move(loaded.value().whole_picture_output));
    if (!pixelation.has_outputs()) return std::string(messages::command_line::out_of_memory);

    // A rebuild that fails keeps the previous outputs, which would be written
    // under the wrong selection or size: a change must show in the version.
    const std::uint64_t version = pixelation.version();
    const bool changes = (selection && *selection != pixelation.selection()) || size != pixelation.target_size();
    if (selection && !pixelation.fits(*selection)) {
        return messages::command_line::selection_outside(*selection, pixelation.picture_width(),
                                                         pixelation.picture_height());
    }
    if (!core::Pixelation::is_valid_target_size(size)) return messages::command_line::bad_size(std::to_string(size));
    // Both in one step, as the editor sets them: one rebuild at most.
    pixelation.set_selection_and_target_size(selection, size);
    if (changes && pixelation.version() == version) return std::string(messages::command_line::out_of_memory);

    // Then how the result is made, in one step: a style that differs in more
    // than the strength is a rebuild, which must show in the version.
    const core::ResultStyle& style = settings.style;
    const core::ResultStyle& current = pixelation.style();
    const bool restyled =
        style.method != current.method || style.shape != current.shape || style.colours != current.colours;
    const std::uint64_t before_style = pixelation.version();
    pixelation.set_style(style);
    if (restyled && pixelation.version() == before_style) return std::string(messages::command_line::out_of_memory);

    // After the selection and size, dithering before palette, as the
    // editor's set_palette does: one more rebuild at most, with a palette.
    pixelation.set_dither(settings.dither);
    const std::uint64_t before_palette = pixelation.version();
    pixelation.set_palette(settings.palette);
    if (settings.palette && pixelation.version() == before_palette) {
        return std::string(messages::command_line::out_of_memory);
    }

    // The load takes most of the time: a stop asked for meanwhile writes nothing.
    if (Interruption::requested()) return std::unique_ptr<core::PendingOutputFiles>();
    // The files drop the extension of the name they are given; the base may
    // hold dots of its own.
    const std::string chosen_path = planned.base + ".png";
    replaced_files = static_cast<int>(core::existing_output_files(chosen_path).size());
    return std::make_unique<core::PendingOutputFiles>(pixelation, chosen_path);
}

}  // namespace

core::Result<ExportDone, std::string> export_picture(const PlannedExport& planned, const ExportSettings& settings,
                                                     const std::function<void()>& picture_done) {
    int replaced = 0;
    auto made = make_files(planned, settings, replaced);
    if (picture_done) picture_done();
    if (!made) return made.error();
    if (!made.value()) return ExportDone{ExportOutcome::stopped, 0};
    const auto saved = made.value()->finish();
    if (!saved) return messages::command_line::files_not_written(saved.error());
    return ExportDone{ExportOutcome::exported, replaced};
}

}  // namespace cli
