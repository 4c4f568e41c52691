// Selection, target size and palette changes, and the display images of the outputs.

#include "base/geometry.h"
#include "core/round_half_up.h"
#include "editor/display_image.h"
#include "editor/image_document.h"

void ImageDocument::set_selection_and_size(base::RectF rect, int width, int height) {
    const base::Rect rounded{core::round_half_up(rect.left), core::round_half_up(rect.top),
                            core::round_half_up(rect.right), core::round_half_up(rect.bottom)};
    // The checks apply to the requested rectangle, before rounding.
    const float picture_width = static_cast<float>(pixelation_->picture_width());
    const float picture_height = static_cast<float>(pixelation_->picture_height());
    const bool rect_passes = base::fits_in(rect, picture_width, picture_height);
    // One rebuild when both change.
    pixelation_->set_selection_and_target_size(rect_passes ? std::optional<base::Rect>(rounded) : std::nullopt,
                                               width == height ? std::optional<int>(width) : std::nullopt);
    rebuild_outputs();
}

void ImageDocument::set_palette(const std::optional<core::PaletteChoice>& palette, core::Dither dither) {
    if (!pixelation_) return;
    pixelation_->set_dither(dither);
    pixelation_->set_palette(palette);
    rebuild_outputs();
}

void ImageDocument::rebuild_outputs() {
    if (!pixelation_ || pixelation_->version() == shown_version_) return;
    editor::update_display_image(output_image_, pixelation_->output(0), gc_);
    update_swatches();
    shown_version_ = pixelation_->version();
}
