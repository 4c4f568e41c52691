#include "core/pixelation.h"

#include <algorithm>

#include <utility>

#include "core/palettes/adaptive_palette.h"
#include "core/reduction/output_rescale.h"
#include "core/palettes/quantize.h"
#include "core/reduction/reduce_selection.h"
#include "core/reduction/rgba_pixels.h"

namespace core {

Pixelation::Pixelation(FreeImageBitmap picture, FreeImageBitmap whole_picture_output)
    : picture_(std::move(picture)),
      picture_width_(static_cast<int>(FreeImage_GetWidth(picture_.get()))),
      picture_height_(static_cast<int>(FreeImage_GetHeight(picture_.get()))),
      selection_{0, 0, picture_width_, picture_height_} {
    if (whole_picture_output) {
        install(std::move(whole_picture_output), false);
    } else {
        rebuild();
    }
}

bool Pixelation::fits(const base::Rect& rect) const { return base::fits_in(rect, picture_width_, picture_height_); }

bool Pixelation::is_valid_target_size(int size) { return size >= min_target_size && size <= max_target_size; }

bool Pixelation::set_selection(const base::Rect& rect) {
    if (!fits(rect)) return false;
    if (rect == selection_) return true;
    selection_ = rect;
    rebuild();
    return true;
}

bool Pixelation::set_target_size(int size) {
    if (!is_valid_target_size(size)) return false;
    if (size == target_size_) return true;
    target_size_ = size;
    rebuild();
    return true;
}

void Pixelation::set_selection_and_target_size(const std::optional<base::Rect>& rect, std::optional<int> size) {
    bool changed = false;
    if (rect && fits(*rect) && *rect != selection_) {
        selection_ = *rect;
        changed = true;
    }
    if (size && is_valid_target_size(*size) && *size != target_size_) {
        target_size_ = *size;
        changed = true;
    }
    if (changed) rebuild();
}

void Pixelation::set_palette(const std::optional<PaletteChoice>& palette) {
    if (palette == palette_) return;
    palette_ = palette;
    rebuild();
}

void Pixelation::set_dither(Dither dither) {
    if (dither == dither_) return;
    dither_ = dither;
    if (palette_) rebuild();
}

void Pixelation::set_dither_strength(int strength) {
    strength = std::clamp(strength, min_dither_strength, max_dither_strength);
    if (strength == style_.dither_strength) return;
    style_.dither_strength = strength;
    if (palette_) rebuild();
}

int Pixelation::result_width() const {
    return result_size(selection_.right - selection_.left, selection_.bottom - selection_.top, target_size_,
                       style_.shape)
        .width;
}

int Pixelation::result_height() const {
    return result_size(selection_.right - selection_.left, selection_.bottom - selection_.top, target_size_,
                       style_.shape)
        .height;
}

void Pixelation::set_shape(Shape shape) {
    if (shape == style_.shape) return;
    style_.shape = shape;
    rebuild();
}

void Pixelation::set_method(Method method) {
    if (method == style_.method) return;
    style_.method = method;
    rebuild();
}

bool Pixelation::set_colour_adjustments(const ColourAdjustments& adjustments) {
    if (!adjustments.is_valid()) return false;
    if (adjustments == style_.colours) return true;
    style_.colours = adjustments;
    rebuild();
    return true;
}

bool Pixelation::set_style(ResultStyle style) {
    if (!style.colours.is_valid()) return false;
    style.dither_strength = std::clamp(style.dither_strength, min_dither_strength, max_dither_strength);
    if (style == style_) return true;
    // Only the palette step reads the strength: without a palette a change of
    // it alone leaves the outputs as they are.
    const bool result_changes =
        style.method != style_.method || style.shape != style_.shape || style.colours != style_.colours;
    const bool rebuilds = result_changes || palette_;
    style_ = style;
    if (rebuilds) rebuild();
    return true;
}

OutputSettings Pixelation::output_settings() const {
    OutputSettings settings;
    settings.selection = selection_;
    settings.target_size = target_size_;
    settings.palette = palette_;
    settings.dither = dither_;
    settings.style = style_;
    return settings;
}

void Pixelation::restore(const OutputSettings& settings) {
    if (settings == output_settings()) return;
    selection_ = settings.selection;
    target_size_ = settings.target_size;
    palette_ = settings.palette;
    dither_ = settings.dither;
    style_ = settings.style;
    rebuild();
}

void Pixelation::rebuild() {
    FreeImageBitmap output0 = adjust_colours(
        reduce_selection(picture_.get(), selection_, result_width(), result_height(), style_.method), style_.colours);
    if (!palette_) {
        if (install(std::move(output0), false)) {
            palette_colours_.clear();
            palette_entries_ = 0;
        }
        return;
    }
    // The palette step works on the reduced result, before the
    // enlargements: at most 64 x 64 pixels, whatever the selection.
    if (!output0) return;
    const RgbaPixels pixels = rgba_pixels_of(output0.get());
    std::vector<Rgb8> colours =
        palette_->is_adaptive() ? adaptive_palette(pixels, palette_->adaptive_size) : palette_->palette.colours;
    FreeImageBitmap indexed = quantize(pixels, colours, dither_, style_.dither_strength);
    if (!indexed) return;
    const int entries = used_palette_entries(indexed.get(), static_cast<int>(colours.size()));
    if (install(std::move(indexed), true)) {
        palette_colours_ = std::move(colours);
        palette_entries_ = entries;
    }
}

bool Pixelation::install(FreeImageBitmap output0, bool indexed) {
    if (!output0) return false;
    output0_ = std::move(output0);
    indexed_ = indexed;
    for (FreeImageBitmap& enlargement : enlargements_) enlargement.reset();
    ++version_;
    return true;
}

FIBITMAP* Pixelation::output(int index) const {
    if (index == 0 || !output0_) return output0_.get();
    FreeImageBitmap& enlargement = enlargements_[static_cast<std::size_t>(index)];
    if (!enlargement) {
        enlargement = enlarge_output(output0_.get(), 1 << index, indexed_);
    }
    return enlargement.get();
}

}  // namespace core
