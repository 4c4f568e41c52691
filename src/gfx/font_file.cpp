#include <fontconfig/fontconfig.h>

#include <memory>

#include "gfx/font.h"
#include "gfx/graphics_error.h"

namespace gfx {
namespace {

struct PatternDestroyer {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDestroyer>;

}  // namespace

std::string find_system_font_file(const std::string& family) {
    const auto fail = [&family](const char* why) {
        return GraphicsError("no system font for \"" + family + "\": " + why);
    };
    // The family goes in as a plain value rather than through FcNameParse, so
    // that a name with '-' or ':' is not read as pattern syntax.
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) {
        throw fail("out of memory");
    }
    if (!FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str())) ||
        !FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue)) {
        throw fail("out of memory");
    }
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) {
        throw fail("fontconfig could not be set up");
    }
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match || result != FcResultMatch) {
        throw fail("no installed font matches");
    }
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
        throw fail("the matching font has no file");
    }
    return reinterpret_cast<const char*>(file);
}

}  // namespace gfx
