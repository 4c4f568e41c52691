#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

// The one table of the picture files the program reads. Each layer maps the
// format to its own decoder: the core to FreeImage's format
// (core/picture/picture_format.h), the graphics layer to the screen decoder
// (gfx/image_file.cpp); the dialogs' filters and the messages read the table.

namespace base {

enum class PictureFormat { png, jpeg, targa, pcx };

struct PictureFormatName {
    PictureFormat format;
    const char* name;  // as a sentence names it: "PNG"
};

struct PictureExtension {
    const char* extension;  // lower case, without the dot
    PictureFormat format;
};

// The formats, in the order the messages list them.
inline constexpr std::array<PictureFormatName, 4> picture_formats{{
    {PictureFormat::png, "PNG"},
    {PictureFormat::jpeg, "JPEG"},
    {PictureFormat::targa, "Targa"},
    {PictureFormat::pcx, "PCX"},
}};

// The file-name extensions of the picture files the program reads, and the
// format each names; a name's extension matches in any letter case.
inline constexpr std::array<PictureExtension, 6> picture_extensions{{
    {"png", PictureFormat::png},
    {"jpg", PictureFormat::jpeg},
    {"jpeg", PictureFormat::jpeg},
    {"tga", PictureFormat::targa},
    {"targa", PictureFormat::targa},
    {"pcx", PictureFormat::pcx},
}};

// The format `extension` names ("png", ".JPG", ...: any case, with or without
// the dot); nothing for any other extension.
std::optional<PictureFormat> picture_format_named_by(const std::string& extension);

// The extensions of picture_extensions, in its order: what the open
// dialogs' picture filter shows.
std::vector<std::string> picture_extension_names();

// The formats' names in a list for a sentence, the last two joined by
// `conjunction`: "PNG, JPEG, Targa or PCX".
std::string picture_format_list(const std::string& conjunction);

}  // namespace base
