#pragma once

#include <cstdint>
#include <optional>

#include "editor/image_document.h"
#include "editor/palette_view.h"
#include "gfx/canvas.h"
#include "gfx/image.h"

namespace editor {

// Shows one document: the preview with the selection outlined, the result at
// its true size and enlarged, their captions, and the palette while one is
// on. It owns the display images and remembers which version of the outputs
// they show; whenever it draws, or is asked for an image, and the outputs
// have changed since, it refreshes them first. So nothing that changes the
// document has to remember to tell the view.
class EditorView {
public:
    // The view of `document`, which must outlive it. With an empty canvas the
    // images stay on the CPU (for tests and benchmarks).
    EditorView(const ImageDocument& document, gfx::Canvas canvas);
    EditorView(const EditorView&) = delete;
    EditorView& operator=(const EditorView&) = delete;

    const ImageDocument& document() const { return document_; }

    void draw();

    // Output 0's display image, as the next frame shows it; the enlarged
    // result is the same image drawn 2^zoom times larger with nearest sampling.
    const gfx::Image& output_image();
    // The preview, smoothly scaled when drawn.
    const gfx::Image& source_image() const { return source_image_; }

private:
    // Brings the display images up to date with the outputs.
    void refresh();

    const ImageDocument& document_;
    gfx::Canvas gc_;
    gfx::Image source_image_;
    gfx::Image output_image_;
    PaletteView palette_view_;
    // The outputs' version the images show; none before the first refresh.
    std::optional<std::uint64_t> shown_version_;
};

}  // namespace editor
