#include "core/palettes/palette_names.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/colour/dither_modes.h"
#include "core/palettes/builtin_palettes.h"
#include "core/palettes/palette_file.h"

namespace core {

namespace {

constexpr const char* off_name = "off";
constexpr std::string_view adaptive_prefix = "adaptive";
constexpr std::size_t max_adaptive_digits = 3;

// The N of "adaptiveN" for N from 2 to 256 written plainly (no sign, no
// leading zero); nothing for any other name.
std::optional<int> adaptive_size_of(const std::string& name) {
    if (name.compare(0, adaptive_prefix.size(), adaptive_prefix) != 0) return std::nullopt;
    const std::string_view digits = std::string_view(name).substr(adaptive_prefix.size());
    if (digits.empty() || digits.size() > max_adaptive_digits || digits.front() == '0') return std::nullopt;
    int size = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        size = size * 10 + (c - '0');
    }
    if (size < min_adaptive_colours || size > max_adaptive_colours) return std::nullopt;
    return size;
}

}  // namespace

Result<PaletteLookup, UnknownPalette> palette_by_name(const std::string& name,
                                                      const std::vector<PaletteChoice>& choices) {
    if (name == off_name) return PaletteLookup{};
    for (const PaletteChoice& choice : choices) {
        if (choice.id == name) return PaletteLookup{choice};
    }
    if (const auto size = adaptive_size_of(name)) return PaletteLookup{adaptive_palette_choice(*size)};
    std::error_code error;
    if (!std::filesystem::is_regular_file(name, error)) return UnknownPalette{name, std::nullopt};
    PaletteParse parsed = read_palette_file(name);
    if (!parsed) return UnknownPalette{name, parsed.error()};
    return PaletteLookup{PaletteChoice{palette_name_of(name), std::move(parsed.value()), 0, ""}};
}

std::vector<std::string> palette_names(const std::vector<PaletteChoice>& choices) {
    std::vector<std::string> names{off_name};
    for (const PaletteChoice& choice : choices) names.push_back(choice.id);
    return names;
}

std::optional<Dither> dither_by_name(const std::string& name) {
    for (std::size_t i = 0; i < dither_mode_count(); ++i) {
        if (name == dither_modes()[i].id) return dither_modes()[i].dither;
    }
    return std::nullopt;
}

const char* dither_id(Dither dither) { return dither_mode(dither).id; }

std::vector<Dither> all_dithers() {
    std::vector<Dither> dithers;
    for (std::size_t i = 0; i < dither_mode_count(); ++i) dithers.push_back(dither_modes()[i].dither);
    return dithers;
}

}  // namespace core
