#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/colour/colour.h"
#include "core/colour/colour_adjustments.h"
#include "core/colour/dither.h"
#include "core/free_image_bitmap.h"
#include "core/output_settings.h"
#include "core/palettes/palette.h"
#include "core/result_style.h"
#include "core/reduction/reduction_method.h"
#include "core/reduction/result_shape.h"
#include "base/geometry.h"

namespace core {

// One picture being turned into pixel art: the full-resolution picture, the
// selected region, the target size and the five outputs made from them
// (output i is output 0 enlarged 2^i times; only output 0 is made on a
// change, the enlargements when asked for, and the files of all five are
// written from output 0). Output 0 is the selection
// reduced by the method (the box filter unless set otherwise) to the result's
// size (a target x target square, or the selection's proportions), then the
// colour adjustments. With a palette on, output 0 is that result mapped onto
// the palette (an 8-bit indexed bitmap)
// and the enlargements repeat its indices. The state changes only through
// the setters, which rebuild the outputs when, and only when, something
// changed; `version()` tells a viewer when to refresh.
class Pixelation {
public:
    static constexpr int output_count = 5;
    static constexpr int min_target_size = 1;
    static constexpr int max_target_size = 64;
    static constexpr int initial_target_size = 32;

    // Takes the picture and selects all of it at the initial target size.
    // `whole_picture_output`, when given, is output 0 for exactly that state
    // (made while loading) and spares the first rebuild.
    explicit Pixelation(FreeImageBitmap picture, FreeImageBitmap whole_picture_output = nullptr);
    Pixelation(const Pixelation&) = delete;
    Pixelation& operator=(const Pixelation&) = delete;

    int picture_width() const { return picture_width_; }
    int picture_height() const { return picture_height_; }
    FIBITMAP* picture() const { return picture_.get(); }

    const base::Rect& selection() const { return selection_; }
    int target_size() const { return target_size_; }
    // The size of output 0 for the selection, target size and shape.
    int result_width() const;
    int result_height() const;

    // Whether `rect` may be the selection: not empty and inside the picture
    // (it may touch the picture's edges; base::fits_in).
    bool fits(const base::Rect& rect) const;
    static bool is_valid_target_size(int size);

    // Selects `rect` when it fits; otherwise nothing changes. Returns whether
    // `rect` is now the selection.
    bool set_selection(const base::Rect& rect);
    // Sets the target size when it is from 1 to 64; otherwise nothing changes.
    // Returns whether `size` is now the target size.
    bool set_target_size(int size);
    // Both of the above in one step, each part given or not and refused on
    // its own as they refuse it, with at most one rebuild.
    void set_selection_and_target_size(const std::optional<base::Rect>& rect, std::optional<int> size);

    // The palette step: none (std::nullopt, the plain box filter's colours)
    // or a palette. A change rebuilds the outputs; the same choice again
    // does nothing.
    void set_palette(const std::optional<PaletteChoice>& palette);
    const std::optional<PaletteChoice>& palette() const { return palette_; }
    // How the result is mapped onto the palette. A change rebuilds the outputs
    // while a palette is on; without one it is only remembered.
    void set_dither(Dither dither);
    Dither dither() const { return dither_; }
    // How much of the dithering is applied, 0..100 % (0 maps as Dither::none
    // does); values outside are clamped. Rebuilds as set_dither does.
    void set_dither_strength(int strength);
    int dither_strength() const { return style_.dither_strength; }
    // The colours of the outputs' palette (for an adaptive palette, the ones
    // found for this result); empty while no palette is on.
    const std::vector<Rgb8>& palette_colours() const { return palette_colours_; }
    // How many palette entries the outputs use: the colours, plus one when
    // some pixel is transparent; 0 while no palette is on.
    int palette_entries() const { return palette_entries_; }

    // The result's proportions, the method that reduces the selection and the
    // adjustments of its colours (before the palette step). Each setter
    // rebuilds the outputs on a change and does nothing otherwise;
    // adjustments out of range are refused (nothing changes).
    void set_shape(Shape shape);
    Shape shape() const { return style_.shape; }
    void set_method(Method method);
    Method method() const { return style_.method; }
    bool set_colour_adjustments(const ColourAdjustments& adjustments);
    const ColourAdjustments& colour_adjustments() const { return style_.colours; }

    // The four above and the dithering strength in one step, with one rebuild
    // at most (none when only the strength changes and no palette is on).
    // Adjustments out of range are refused (false, nothing changes); the
    // strength is clamped as set_dither_strength clamps it.
    bool set_style(ResultStyle style);
    const ResultStyle& style() const { return style_; }

    // All the settings at once, as one value (an editor's undo history keeps them).
    OutputSettings output_settings() const;
    // Puts back settings taken from this picture by output_settings(), with
    // one rebuild when they differ from the current ones and none otherwise.
    void restore(const OutputSettings& settings);

    // The outputs. Output 0 is null only when the first build failed (out of
    // memory); an enlargement is made on the first call after a change and
    // kept until the next (null when there is no memory for it).
    FIBITMAP* output(int index) const;
    bool has_outputs() const { return output0_ != nullptr; }
    // Changes whenever the outputs are replaced.
    std::uint64_t version() const { return version_; }

private:
    void rebuild();
    // Makes `output0` (the palette step's result when `indexed`) the outputs'
    // source; false (and nothing changed) when it is null.
    bool install(FreeImageBitmap output0, bool indexed);

    FreeImageBitmap picture_;
    int picture_width_ = 0;
    int picture_height_ = 0;
    base::Rect selection_;
    int target_size_ = initial_target_size;
    ResultStyle style_;
    std::optional<PaletteChoice> palette_;
    Dither dither_ = Dither::none;
    std::vector<Rgb8> palette_colours_;
    int palette_entries_ = 0;
    FreeImageBitmap output0_;
    bool indexed_ = false;
    mutable std::array<FreeImageBitmap, output_count> enlargements_;
    std::uint64_t version_ = 0;
};

}  // namespace core
