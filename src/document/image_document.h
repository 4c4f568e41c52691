#pragma once

#include <array>
#include <string>

#include "document/free_image_bitmap.h"
#include "gfx/canvas.h"
#include "gfx/geometry.h"
#include "gfx/image.h"
#include "gfx/pixel_buffer.h"

// Why the last load failed, for the message the user sees.
enum class LoadError {
    none,
    unreadable,          // missing, a folder, no permission
    unsupported_format,  // not a picture format the program reads
    damaged,             // recognised but could not be decoded
};

// One loaded picture: its preview geometry, the selection, the target size,
// the zoom index, the source and output bitmaps and their display images.
class ImageDocument {
public:
    static constexpr int output_count = 5;

    ImageDocument() = default;
    ImageDocument(const ImageDocument&) = delete;
    ImageDocument& operator=(const ImageDocument&) = delete;

    // Loading (document/load.cpp). True when the document is ready to be shown.
    bool load(std::string file_name, gfx::Canvas canvas);

    // Rebuild (document/rebuild.cpp).
    void set_selection_and_size(gfx::RectF rect, int width, int height);
    void rebuild_outputs();

    // Editing commands (document/editing_commands.cpp).
    void select_by_drag(int press_x, int press_y, int release_x, int release_y);
    void grow_target();
    void shrink_target();
    void move_selection(bool coarse, int dx, int dy);
    void resize_selection(bool coarse, int dx, int dy);

    // Saving (document/save_outputs.cpp).
    void save_outputs();

    // The editor view (view/editor_view.cpp).
    void draw();

    gfx::Canvas gc;
    // The screen decode, reduced to the size the preview needs.
    gfx::PixelBuffer source_pixels;
    gfx::Image output_image;
    // The enlarged result: output 0's image, drawn 2^zoom times larger with
    // nearest sampling, which puts output `zoom`'s pixels on the screen.
    gfx::Image zoomed_image;
    gfx::Image source_image;
    gfx::RectF preview_rect;
    float scale_x = 0.0f;
    float scale_y = 0.0f;
    gfx::Rect source_rect;
    gfx::Rect selection;
    int target_width = 0;
    int target_height = 0;
    document::FreeImageBitmap source_bitmap;
    std::array<document::FreeImageBitmap, output_count> outputs;
    int zoom = 2;

    LoadError load_error = LoadError::none;
};

// A display image of a bitmap: its rows in storage order (bottom row first),
// packed, B,G,R for 24 bits and B,G,R,A for 32 bits; other depths are
// converted to 32 bits for the screen only.
gfx::Image display_image_from_bitmap(FIBITMAP* bitmap, const gfx::Canvas& canvas);

// The path with its extension removed: everything before the last '.' of the
// file-name part (after the last '/'); the whole path when that part has no '.'.
std::string before_last_dot(const std::string& path);
