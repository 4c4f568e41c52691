// Selection and target size changes, and the output bitmaps built from them.

#include <array>
#include <utility>

#include "document/display_image.h"
#include "document/image_document.h"
#include "document/output_rescale.h"
#include "document/output_set.h"
#include "document/round_half_up.h"

namespace {

constexpr int min_target_size = 1;
constexpr int max_target_size = 64;

bool is_valid_target_size(int size) { return size >= min_target_size && size <= max_target_size; }


}  // namespace

namespace document {

void apply_selection_and_size(ImageDocument& document, gfx::RectF rect, int width, int height) {
    // The picture's bounds belong to it: a selection may touch its edges.
    const float picture_width = static_cast<float>(FreeImage_GetWidth(document.source_bitmap.get()));
    const float picture_height = static_cast<float>(FreeImage_GetHeight(document.source_bitmap.get()));
    const bool rect_passes = rect.right > rect.left && rect.bottom > rect.top && rect.left >= 0.0f &&
                             rect.top >= 0.0f && rect.right <= picture_width && rect.bottom <= picture_height;
    if (rect_passes) {
        document.selection =
            gfx::Rect{round_half_up(rect.left), round_half_up(rect.top), round_half_up(rect.right),
                      round_half_up(rect.bottom)};
    }
    if (is_valid_target_size(width)) document.target_width = width;
    if (is_valid_target_size(height)) document.target_height = height;
}

void install_outputs(ImageDocument& document, FreeImageBitmap output0) {
    // All five bitmaps are made before any is replaced.
    std::array<FreeImageBitmap, ImageDocument::output_count> rebuilt;
    rebuilt[0] = std::move(output0);
    if (!rebuilt[0]) return;
    for (int i = 1; i < ImageDocument::output_count; ++i) {
        rebuilt[i] = enlarge(rebuilt[0].get(), 1 << i);
        if (!rebuilt[i]) return;
    }
    document.outputs.swap(rebuilt);

    update_display_image(document.output_image, document.outputs[0].get(), document.gc);
    // Every enlargement is output 0 with each pixel repeated 2^zoom times, which
    // is exactly what drawing output 0's image 2^zoom times larger with nearest
    // sampling shows. Sharing the image spares a copy and an upload of up to
    // 1024 x 1024 pixels per rebuild.
    document.zoomed_image = document.output_image;
}

}  // namespace document

void ImageDocument::set_selection_and_size(gfx::RectF rect, int width, int height) {
    document::apply_selection_and_size(*this, rect, width, height);
    rebuild_outputs();
}

void ImageDocument::rebuild_outputs() {
    document::install_outputs(
        *this, document::scale_selection(source_bitmap.get(), selection, target_width, target_height));
}
