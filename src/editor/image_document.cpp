// The document: loading, and each user action turned into a requested
// selection or target size for the core, which refuses what does not fit.
// Only the drag starts from window positions, so only it goes through the
// float rectangle and its rounding; the zoom is the view's alone.

#include "editor/image_document.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "base/geometry.h"
#include "core/reduction/preview_fit.h"
#include "core/round_half_up.h"
#include "gfx/image_file.h"

namespace editor {

namespace {

constexpr int fine_step = 1;
constexpr int coarse_step = 10;
// A size argument that leaves the target size as it is.
constexpr int keep_size = -1;
// Bounds of the power-of-two searches; the target size never leaves 1..64.
constexpr int highest_exponent = 10;

// A picture coordinate rounded to a whole pixel.
float whole_pixel(float coordinate) { return static_cast<float>(core::round_half_up(coordinate)); }

int step_for(bool coarse) { return coarse ? coarse_step : fine_step; }

}  // namespace

bool ImageDocument::load(std::string file_name) {
    auto loaded = core::load_picture(file_name, gfx::decode_image_memory);
    if (!loaded) {
        load_failure_ = loaded.error();
        return false;
    }
    if (!open(std::move(loaded.value()))) return false;
    picture_path_ = std::move(file_name);
    return true;
}

bool ImageDocument::open(core::LoadedPicture picture) {
    pixelation_.emplace(std::move(picture.bitmap), std::move(picture.whole_picture_output));
    if (!pixelation_->has_outputs()) {
        // FreeImage could not make the outputs (out of memory).
        pixelation_.reset();
        load_failure_ = core::LoadFailure{core::LoadFailureKind::damaged};
        return false;
    }
    preview_ = PreviewMapping(core::fit_preview(pixelation_->picture_width(), pixelation_->picture_height()));
    preview_pixels_ = std::move(picture.preview);
    cut_short_ = picture.cut_short;
    return true;
}

std::string ImageDocument::picture_folder() const {
    if (picture_path_.empty()) return "";
    std::error_code error;
    // The path is UTF-8: u8path and u8string keep it whole on Windows too.
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::u8path(picture_path_), error);
    return error ? "" : absolute.parent_path().u8string();
}

std::string ImageDocument::proposed_output_name() const {
    // Return alone in the save dialog then writes the outputs beside the picture, named after it.
    return picture_path_.empty() ? "" : core::proposed_output_name(picture_path_);
}

ImageDocument::SaveOutcome ImageDocument::save_outputs(const std::string& chosen_path) const {
    return core::save_outputs(*pixelation_, chosen_path);
}

template <typename Change>
void ImageDocument::record_change(Change&& change) {
    const core::OutputSettings before = capture();
    change();
    if (capture() != before) history_.record(before);
}

bool ImageDocument::undo() {
    const auto previous = history_.undo(capture());
    if (previous) restore(*previous);
    return previous.has_value();
}

bool ImageDocument::redo() {
    const auto next = history_.redo(capture());
    if (next) restore(*next);
    return next.has_value();
}

void ImageDocument::set_selection_and_size(base::RectF rect, int width, int height) {
    record_change([&] { apply_selection_and_size(rect, width, height); });
}

void ImageDocument::apply_selection_and_size(base::RectF rect, int width, int height) {
    const base::Rect rounded{core::round_half_up(rect.left), core::round_half_up(rect.top),
                             core::round_half_up(rect.right), core::round_half_up(rect.bottom)};
    // The checks apply to the requested rectangle, before rounding.
    const float picture_width = static_cast<float>(pixelation_->picture_width());
    const float picture_height = static_cast<float>(pixelation_->picture_height());
    const bool rect_passes = base::fits_in(rect, picture_width, picture_height);
    // One rebuild when both change.
    pixelation_->set_selection_and_target_size(rect_passes ? std::optional<base::Rect>(rounded) : std::nullopt,
                                               width == height ? std::optional<int>(width) : std::nullopt);
}

void ImageDocument::set_palette(const std::optional<core::PaletteChoice>& palette, core::Dither dither) {
    if (!pixelation_) return;
    record_change([&] {
        pixelation_->set_dither(dither);
        pixelation_->set_palette(palette);
    });
}

void ImageDocument::set_style(const core::ResultStyle& style) {
    if (!pixelation_) return;
    record_change([&] { pixelation_->set_style(style); });
}

void ImageDocument::select_by_drag(base::Point press, base::Point release) {
    const base::PointF from = preview_.to_picture(press);
    const base::PointF to = preview_.to_picture(release);
    const base::RectF dragged{whole_pixel(from.x), whole_pixel(from.y), whole_pixel(to.x), whole_pixel(to.y)};
    record_change([&] { apply_selection_and_size(dragged, keep_size, keep_size); });
}

void ImageDocument::grow_target() {
    int exponent = 0;
    while (exponent < highest_exponent && (1 << exponent) < target_size()) ++exponent;
    record_change([&] { pixelation_->set_target_size(1 << (exponent + 1)); });
}

void ImageDocument::shrink_target() {
    int exponent = highest_exponent;
    while (exponent > 0 && (1 << exponent) > target_size()) --exponent;
    // Halving 1 gives 0, which the core refuses.
    record_change([&] { pixelation_->set_target_size(exponent == 0 ? 0 : 1 << (exponent - 1)); });
}

void ImageDocument::move_selection(bool coarse, int dx, int dy) {
    const int step = step_for(coarse);
    const base::Rect& selection = pixelation_->selection();
    const base::Rect moved{selection.left + dx * step, selection.top + dy * step, selection.right + dx * step,
                           selection.bottom + dy * step};
    record_change([&] { pixelation_->set_selection(moved); });
}

void ImageDocument::resize_selection(bool coarse, int dx, int dy) {
    const int step = step_for(coarse);
    const base::Rect& selection = pixelation_->selection();
    const base::Rect resized{selection.left, selection.top, selection.right + dx * step, selection.bottom + dy * step};
    record_change([&] { pixelation_->set_selection(resized); });
}

void ImageDocument::zoom_in() {
    if (zoom_ < max_zoom) ++zoom_;
}

void ImageDocument::zoom_out() {
    if (zoom_ > min_zoom) --zoom_;
}

}  // namespace editor
