#include "messages/messages.h"

#include <algorithm>
#include <cstring>

#include "base/paths.h"
#include "base/picture_formats.h"
#include "core/colour/dither_modes.h"
#include "core/files/output_files.h"
#include "core/picture/picture_limits.h"

namespace messages {

const char* const replace_question = "Source file already loaded - load new file anyway?";
const char* const replace_caption = "Source file already loaded";
const char* const load_failed_caption = "Could not load the picture";
const char* const save_failed_caption = "Could not save the pictures";
const char* const not_saved_status = "not saved: see the message";
const char* const cut_short_status = "the file is cut short: its lower part is missing";
const char* const replace_outputs_caption = "Files already exist";
const char* const export_works_without_display =
    "Without a display, \"tessora export\" still makes the pictures (see \"tessora export --help\").";

std::string replace_outputs_question(const std::vector<std::string>& existing) {
    if (existing.size() == 1) return "Replace the existing file " + base::file_name(existing.front()) + "?";
    std::string names;
    if (existing.size() == static_cast<std::size_t>(core::Pixelation::output_count)) {
        names = base::file_name(existing.front()) + " ... " + base::file_name(existing.back());
    } else {
        for (std::size_t i = 0; i < existing.size(); ++i) {
            names += (i == 0 ? "" : ", ") + base::file_name(existing[i]);
        }
    }
    return "Replace " + std::to_string(existing.size()) + " existing files " + names + "?";
}

std::string saved_status(const std::string& base) {
    return "saved " + core::output_file_name(base, 0) + " ... " +
           core::output_file_name(base, core::Pixelation::output_count - 1);
}

std::string loading_status(const std::string& name, int percent) {
    return "loading " + name + ": " + std::to_string(percent) + " %";
}

std::string load_failure_reason(const core::LoadFailure& failure) {
    switch (failure.kind) {
    case core::LoadFailureKind::unreadable:
        return "The file cannot be read: it does not exist, is a folder or may not be opened.";
    case core::LoadFailureKind::unsupported_format:
        return "It is not a picture format this program reads (" + base::picture_format_list("or") +
               ", named by its extension).";
    case core::LoadFailureKind::damaged: return "The picture is damaged and cannot be decoded.";
    case core::LoadFailureKind::cancelled: return "The load was stopped before it ended.";
    case core::LoadFailureKind::too_large:
        if (failure.width <= 0 || failure.height <= 0) {
            return "The file is too large: it is longer than any picture this program takes on (" +
                   std::to_string(core::max_picture_pixels / 1'000'000) + " megapixels at most).";
        }
        return "The picture is too large: " + std::to_string(failure.width) + " x " + std::to_string(failure.height) +
               " pixels is more than this program takes on (" + std::to_string(core::max_picture_pixels / 1'000'000) +
               " megapixels at most).";
    }
    return "";
}

std::string load_failure_text(const std::string& path, const core::LoadFailure& failure) {
    return "The file \"" + path + "\" could not be loaded.\n" + load_failure_reason(failure);
}

std::string write_error_text(const core::WriteError& error) {
    if (error.kind == core::WriteError::Kind::encoder) return "the PNG encoder failed";
    return std::strerror(error.error_number);
}

std::string save_failure_text(const std::vector<core::FileFailure>& failures) {
    std::string text = "These files could not be written:";
    for (const core::FileFailure& failure : failures) {
        text += "\n" + failure.file + " (" + write_error_text(failure.error) + ")";
    }
    return text;
}

std::string dither_name(core::Dither dither) { return core::dither_mode(dither).caption; }

std::string palette_caption(const std::string& palette_name, int colour_count, core::Dither dither) {
    return "palette: " + palette_name + " (" + std::to_string(colour_count) + ")  dithering: " + dither_name(dither);
}

std::string palette_file_error_text(const core::ParseError& error) {
    using Kind = core::ParseError::Kind;
    std::string reason;
    switch (error.kind) {
    case Kind::unreadable: reason = "the file cannot be read"; break;
    case Kind::unknown_format: reason = "not a palette format (.gpl, .hex, .pal, .png, .txt or .ase)"; break;
    case Kind::bad_header: reason = "the header is not what the format begins with"; break;
    case Kind::bad_number:
        reason = "a colour is not three numbers from 0 to 255 (or RRGGBB; in an .ase, RGB or grey values from 0 to 1)";
        break;
    case Kind::bad_count: reason = "the colour count is not a number or does not match the colours"; break;
    case Kind::no_colours: reason = "it holds no colours"; break;
    case Kind::too_many_colours: reason = "more than 256 colours"; break;
    case Kind::not_a_picture: reason = "not a PNG picture that can be decoded"; break;
    case Kind::too_large:
        reason = "a picture larger than a palette needs (at most " + std::to_string(core::max_palette_picture_side) +
                 " pixels a side and " + std::to_string(core::max_palette_picture_pixels / 1'000'000) +
                 " megapixel in all)";
        break;
    case Kind::file_too_large:
        reason = "larger than " + std::to_string(core::max_palette_file_bytes >> 20) + " MB";
        break;
    case Kind::unsupported_colour_model: reason = "a colour is CMYK or Lab; only RGB and grey colours are read"; break;
    case Kind::not_a_file: reason = "not a plain file (a folder, a pipe or a device)"; break;
    case Kind::link_loop: reason = "a link that leads back to itself"; break;
    }
    return error.line > 0 ? "line " + std::to_string(error.line) + ": " + reason : reason;
}

std::string palette_file_failure_line(const core::PaletteFileFailure& failure) {
    return "tessora: palette file \"" + failure.path + "\" left out: " + palette_file_error_text(failure.error);
}

std::string palette_file_status(const std::string& path, const core::ParseError& error) {
    return base::file_name(path) + ": " + palette_file_error_text(error);
}

std::vector<std::string> changed_setting_lines(const core::Pixelation& pixelation) {
    std::vector<std::string> lines;
    if (pixelation.dither_strength() != core::max_dither_strength) {
        lines.push_back("Strength " + std::to_string(pixelation.dither_strength()) + " %  [ ]");
    }
    if (pixelation.method() != core::Method::box) {
        lines.push_back(std::string("Method: ") + core::method_id(pixelation.method()) + "  M");
    }
    if (pixelation.shape() != core::Shape::square) lines.push_back("Shape: kept  K");
    const core::ColourAdjustments& adjustments = pixelation.colour_adjustments();
    const auto signed_value = [](int value) { return (value > 0 ? "+" : "") + std::to_string(value); };
    if (adjustments.brightness != 0) lines.push_back("Brightness " + signed_value(adjustments.brightness) + "  B");
    if (adjustments.contrast != 0) lines.push_back("Contrast " + signed_value(adjustments.contrast) + "  C");
    if (adjustments.saturation != 0) lines.push_back("Saturation " + signed_value(adjustments.saturation) + "  V");
    return lines;
}

const std::vector<KeyHelp>& window_keys() {
    static const std::vector<KeyHelp> keys = {
        {"drag", "select with the mouse"},
        {"arrows, Shift+arrows", "move, resize the selection (Ctrl: 10)"},
        {"+ -", "target size"},
        {"* /", "zoom"},
        {"P, Shift+P", "next, previous palette"},
        {"D", "next dithering"},
        {"[ ]", "dithering strength -10, +10 %"},
        {"M, Shift+M", "next, previous reduction method"},
        {"K", "keep the selection's shape, or square"},
        {"B, Shift+B", "brightness +10, -10"},
        {"C, Shift+C", "contrast +10, -10"},
        {"V, Shift+V", "saturation +10, -10"},
        {"O", "open a palette file"},
        {"Ctrl+Z, Ctrl+Y", "undo, redo"},
        {"L", "load a picture"},
        {"S", "save the outputs"},
        {"F1, H", "these keys"},
        {"Escape", "quit"},
    };
    return keys;
}

std::string window_keys_text() {
    std::string text = "Keys in the window:\n";
    for (const KeyHelp& key : window_keys()) {
        std::string name = key.keys;
        name.resize(std::max<std::size_t>(name.size() + 2, 16), ' ');
        text += "  " + name + key.action + "\n";
    }
    return text;
}

}  // namespace messages
