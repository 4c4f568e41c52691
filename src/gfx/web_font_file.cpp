// Fonts in the browser: the page brings DejaVu Sans in its own file system
// (cmake/web-page.cmake), which stands in for every family, as fontconfig
// picks it for Verdana on Linux.

#include <string>
#include <sys/stat.h>

#include "gfx/font.h"
#include "gfx/graphics_error.h"

namespace gfx {

namespace {
const char* const page_font_file = "/fonts/DejaVuSans.ttf";
}  // namespace

std::string find_system_font_file(const std::string& family) {
    struct stat status {};
    if (::stat(page_font_file, &status) == 0 && S_ISREG(status.st_mode)) return page_font_file;
    throw GraphicsError("no font for \"" + family + "\": the page has no " + page_font_file);
}

}  // namespace gfx
