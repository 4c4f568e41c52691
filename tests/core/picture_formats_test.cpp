// The one table of picture formats (base/picture_formats.h) and the core's
// reading of it: FreeImage's format for each extension.

#include "base/picture_formats.h"

#include <gtest/gtest.h>

#include <FreeImage.h>

#include <iterator>
#include <set>
#include <string>

#include "core/picture/picture_format.h"

namespace {

using base::PictureFormat;

// The extension is written in lower case and without a dot, because the first test builds the
// upper-case and dotted spellings from it.
struct ExtensionRow {
    const char* extension;
    FREE_IMAGE_FORMAT free_image;
};

// What the program has always read: the table must keep all of these.
const ExtensionRow extension_rows[] = {
    {"png", FIF_PNG}, {"jpg", FIF_JPEG}, {"jpeg", FIF_JPEG}, {"tga", FIF_TARGA}, {"targa", FIF_TARGA}, {"pcx", FIF_PCX},
};

TEST(PictureFormats, EachExtensionNamesItsFreeImageFormatInAnyCase) {
    for (const ExtensionRow& row : extension_rows) {
        const std::string extension = row.extension;
        std::string upper = extension;
        // The shift from 'a' to 'A' is right for lower-case ASCII letters alone, 'p' (112)
        // becoming 'P' (80), so a digit must not stand in an extension row.
        for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
        // One row gives four spellings: "png", "PNG", ".png" and ".PNG".
        for (const std::string& spelling : {extension, upper, "." + extension, "." + upper}) {
            EXPECT_TRUE(base::picture_format_named_by(spelling).has_value()) << spelling;
            EXPECT_EQ(row.free_image, core::format_named_by(spelling)) << spelling;
        }
    }
    // The loop proves that the rows are in the table; equal counts make an entry added to the
    // table without a row here fail too.
    EXPECT_EQ(std::size(extension_rows), base::picture_extensions.size());
}

TEST(PictureFormats, OtherExtensionsNameNone) {
    // Near misses: a lone dot, a beginning of an extension ("pn", "jpe"), one letter too many
    // ("pngx"), and dots anywhere but once in front (".tga.", "p.ng").
    for (const char* extension : {"", ".", "gif", "bmp", "webp", "pn", "pngx", "jpe", ".tga.", "p.ng", "gpl"}) {
        EXPECT_FALSE(base::picture_format_named_by(extension).has_value()) << extension;
        EXPECT_EQ(FIF_UNKNOWN, core::format_named_by(extension)) << extension;
    }
}

TEST(PictureFormats, TheTableIsWhole) {
    // Every extension is lower case, without a dot, and listed once; every
    // format has a name, an extension and a FreeImage format of its own.
    std::set<std::string> extensions;
    // A set, so that "jpg" and "jpeg" count as one format when the sizes are compared at the end.
    std::set<PictureFormat> formats_with_extensions;
    for (const auto& entry : base::picture_extensions) {
        const std::string extension = entry.extension;
        EXPECT_TRUE(extensions.insert(extension).second) << extension << " twice";
        for (const char c : extension) EXPECT_TRUE(c >= 'a' && c <= 'z') << extension;
        formats_with_extensions.insert(entry.format);
    }
    std::set<FREE_IMAGE_FORMAT> free_image_formats;
    for (const auto& entry : base::picture_formats) {
        EXPECT_NE(std::string(), entry.name);
        EXPECT_EQ(1u, formats_with_extensions.count(entry.format)) << entry.name << " has no extension";
        const FREE_IMAGE_FORMAT free_image = core::free_image_format(entry.format);
        EXPECT_NE(FIF_UNKNOWN, free_image) << entry.name;
        EXPECT_TRUE(free_image_formats.insert(free_image).second) << entry.name;
    }
    // Each listed format was found among the extensions, so equal sizes mean that no extension
    // names a format the list lacks.
    EXPECT_EQ(formats_with_extensions.size(), base::picture_formats.size());
}

TEST(PictureFormats, FreeImageAgreesWithTheExtensions) {
    for (const auto& entry : base::picture_extensions) {
        // FreeImage judges by the name alone here, so no such file need exist.
        const std::string name = std::string("picture.") + entry.extension;
        EXPECT_EQ(FreeImage_GetFIFFromFilename(name.c_str()), core::free_image_format(entry.format)) << name;
    }
}

TEST(PictureFormats, MessagesListTheFormats) {
    EXPECT_EQ("PNG, JPEG, Targa or PCX", base::picture_format_list("or"));
    EXPECT_EQ("PNG, JPEG, Targa and PCX", base::picture_format_list("and"));
}

}  // namespace
