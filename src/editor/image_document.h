#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/pixel_buffer.h"
#include "core/colour/dither.h"
#include "core/files/output_files.h"
#include "core/palettes/palette.h"
#include "core/picture/load_failure.h"
#include "core/picture/load_picture.h"
#include "core/output_settings.h"
#include "core/result_style.h"
#include "core/pixelation.h"
#include "core/result.h"
#include "editor/preview_mapping.h"
#include "editor/settings_history.h"

namespace editor {

// The editor's document: one loaded picture as the core's Pixelation, plus
// what the editing needs beside it (the preview's pixels and mapping, the zoom
// index, where the picture came from). It turns the user's actions into
// changes of the Pixelation; an EditorView shows it.
class ImageDocument {
public:
    static constexpr int output_count = core::Pixelation::output_count;
    static constexpr int min_zoom = 0;
    static constexpr int max_zoom = 4;
    static constexpr int initial_zoom = 2;

    ImageDocument() = default;
    ImageDocument(const ImageDocument&) = delete;
    ImageDocument& operator=(const ImageDocument&) = delete;

    // Reads a picture file. True when the document is ready to be shown;
    // otherwise load_failure() says why.
    bool load(std::string file_name);
    const core::LoadFailure& load_failure() const { return load_failure_; }
    // Takes a picture that is already decoded; what load does after reading.
    bool open(core::LoadedPicture picture);
    // Whether a picture was loaded or opened.
    bool is_open() const { return pixelation_.has_value(); }
    // The picture's file ended early; its missing part is grey (LoadedPicture::cut_short).
    bool cut_short() const { return cut_short_; }

    // A requested selection (picture pixels, rounded half up) and target size;
    // whatever does not fit is left as it was.
    void set_selection_and_size(base::RectF rect, int width, int height);

    // The editing commands.
    void select_by_drag(base::Point press, base::Point release);
    void grow_target();
    void shrink_target();
    void move_selection(bool coarse, int dx, int dy);
    void resize_selection(bool coarse, int dx, int dy);
    void zoom_in();
    void zoom_out();
    // The palette step (P, Shift+P, D): nothing for none. Rebuilds the
    // outputs only when something changed.
    void set_palette(const std::optional<core::PaletteChoice>& palette, core::Dither dither);
    // The result's style ([ ] and the other setting keys), all at once.
    // Rebuilds the outputs only when something changed.
    void set_style(const core::ResultStyle& style);

    // Every change above that changes the output settings is a step of this
    // picture's history (the zoom is the view's and is not). Undo and redo
    // return whether there was a step; each rebuilds the outputs once at most.
    bool undo();
    bool redo();
    // Forgets every step: the settings as they are become the history's start.
    void clear_history() { history_.clear(); }
    const SettingsHistory& history() const { return history_; }
    // The output settings as one value, and putting them back.
    core::OutputSettings capture() const { return pixelation_->output_settings(); }
    void restore(const core::OutputSettings& settings) { pixelation_->restore(settings); }

    using SaveOutcome = core::Result<core::Done, std::vector<core::FileFailure>>;
    // Writes the five outputs as PNG files named after `chosen_path`; the
    // failure lists the files that could not be written.
    SaveOutcome save_outputs(const std::string& chosen_path) const;
    // The name a save proposes: the picture's name as a PNG; "" after open.
    std::string proposed_output_name() const;

    // The loaded picture's file as it was given to load; "" after open.
    const std::string& picture_path() const { return picture_path_; }
    // The folder that holds the picture, as an absolute path; "" after open.
    std::string picture_folder() const;

    const core::Pixelation& pixelation() const { return *pixelation_; }
    const base::Rect& selection() const { return pixelation_->selection(); }
    int target_size() const { return pixelation_->target_size(); }
    int zoom() const { return zoom_; }
    const PreviewMapping& preview() const { return preview_; }
    // The preview's pixels, as the screen decoder gave them; empty when it
    // could not decode the picture.
    const base::PixelBuffer& preview_pixels() const { return preview_pixels_; }

private:
    // Runs `change` on the Pixelation and records a history step when the
    // settings differ afterwards.
    template <typename Change>
    void record_change(Change&& change);
    void apply_selection_and_size(base::RectF rect, int width, int height);

    std::optional<core::Pixelation> pixelation_;
    SettingsHistory history_;
    PreviewMapping preview_;
    base::PixelBuffer preview_pixels_;
    int zoom_ = initial_zoom;
    core::LoadFailure load_failure_;
    std::string picture_path_;
    bool cut_short_ = false;
};

}  // namespace editor
