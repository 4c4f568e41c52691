#include "app/start_screen_view.h"

#include "app/screen_text.h"
#include "gfx/color.h"

namespace app {

namespace {

constexpr const char* library_notice =
    "This software uses the FreeImage open source image library. See https://freeimage.sourceforge.io"
    " for details.\r\n"
    "FreeImage is used under the (GNU GPL or FIPL), version 1.0.";
constexpr const char* load_prompt = "(L)oad an image / Load an (X)ML";

constexpr base::PointF notice_position{10.0f, 20.0f};
constexpr base::PointF prompt_position{200.0f, 400.0f};
constexpr base::RectF logo_box{200.0f, 100.0f, 600.0f, 500.0f};

constexpr std::size_t notice_font = 1;  // Verdana 12
constexpr std::size_t prompt_font = 3;  // Verdana 30

}  // namespace

void StartScreenView::draw(gfx::Canvas& canvas) const {
    draw_buffered_text(notice_font, canvas, notice_position, library_notice, gfx::colors::light_blue);
    draw_buffered_text(prompt_font, canvas, prompt_position, load_prompt, gfx::colors::dark_blue);
    // Last, so the logo lies over the prompt; its transparent parts let the prompt through.
    logo_.draw(canvas, logo_box);
}

}  // namespace app
