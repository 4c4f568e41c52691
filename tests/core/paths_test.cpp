// The one set of path helpers (base/paths.h), which the core, the command
// line and the editor's status line all use.

#include "base/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PathRow {
    const char* path;
    const char* file_name;
    const char* folder;
    const char* extension;
    const char* without_extension;
};

const PathRow path_rows[] = {
    // path                      file name         folder              extension  without extension
    {"", "", "", "", ""},
    {"coffee", "coffee", "", "", "coffee"},
    {"coffee.jpg", "coffee.jpg", "", "jpg", "coffee"},
    {"art/Coffee.JPG", "Coffee.JPG", "art/", "jpg", "art/Coffee"},
    {"art/my.coffee.png", "my.coffee.png", "art/", "png", "art/my.coffee"},
    {"/photos/coffee.JPEG", "coffee.JPEG", "/photos/", "jpeg", "/photos/coffee"},
    // A dot in a folder's name is no extension.
    {"my.art/coffee", "coffee", "my.art/", "", "my.art/coffee"},
    {"./sprite", "sprite", "./", "", "./sprite"},
    {"../share/tessora/logo.png", "logo.png", "../share/tessora/", "png", "../share/tessora/logo"},
    {"/usr/local/bin/tessora", "tessora", "/usr/local/bin/", "", "/usr/local/bin/tessora"},
    {"/tessora", "tessora", "/", "", "/tessora"},
    {"/", "", "/", "", "/"},
    {"bin/", "", "bin/", "", "bin/"},
    {"a//b", "b", "a//", "", "a//b"},
    // A name that is all extension, and a name ending in a dot.
    {".png", ".png", "", "png", ""},
    {"art/.gpl", ".gpl", "art/", "gpl", "art/"},
    {"coffee.", "coffee.", "", "", "coffee"},
    // Bytes beyond ASCII are name characters (UTF-8).
    {"b\xC3\xA4ume/gr\xC3\xBCn.PCX", "gr\xC3\xBCn.PCX", "b\xC3\xA4ume/", "pcx", "b\xC3\xA4ume/gr\xC3\xBCn"},
#ifdef _WIN32
    // Windows ends a folder name at '\' as well, and a bare drive "C:" is a folder.
    {"D:\\work\\bin\\program.exe", "program.exe", "D:\\work\\bin\\", "exe", "D:\\work\\bin\\program"},
    {"C:/work\\bin/program.exe", "program.exe", "C:/work\\bin/", "exe", "C:/work\\bin/program"},
    {"my.art\\coffee", "coffee", "my.art\\", "", "my.art\\coffee"},
    {"\\\\server\\share\\coffee.tga", "coffee.tga", "\\\\server\\share\\", "tga", "\\\\server\\share\\coffee"},
    {"C:coffee.jpg", "coffee.jpg", "C:", "jpg", "C:coffee"},
    {"C:", "", "C:", "", "C:"},
#else
    // Elsewhere '\' and ':' are name characters like any other.
    {"D:\\work\\program.exe", "D:\\work\\program.exe", "", "exe", "D:\\work\\program"},
    {"my.art\\coffee", "my.art\\coffee", "", "art\\coffee", "my"},
    {"C:coffee.jpg", "C:coffee.jpg", "", "jpg", "C:coffee"},
#endif
};

TEST(Paths, SplitAPathIntoItsParts) {
    for (const PathRow& row : path_rows) {
        SCOPED_TRACE(std::string("path \"") + row.path + "\"");
        EXPECT_EQ(row.file_name, base::file_name(row.path));
        EXPECT_EQ(row.folder, base::folder_of(row.path));
        EXPECT_EQ(row.extension, base::file_extension(row.path));
        EXPECT_EQ(row.without_extension, base::without_extension(row.path));
        // The folder and the file name are the whole path.
        EXPECT_EQ(row.path, base::folder_of(row.path) + base::file_name(row.path));
    }
}

struct JoinRow {
    const char* folder;
    const char* name;
    const char* joined;
};

const JoinRow join_rows[] = {
    {"", "coffee", "coffee"},           {"art/", "coffee", "art/coffee"},
    {"/", "coffee", "/coffee"},         {"art//", "coffee", "art//coffee"},
#ifdef _WIN32
    {"art", "coffee", "art\\coffee"},   {"art", "", "art\\"},
    {"art\\", "coffee", "art\\coffee"}, {"C:\\", "coffee", "C:\\coffee"},
    {"C:", "coffee", "C:coffee"},
#else
    {"art", "coffee", "art/coffee"},
    {"art", "", "art/"},
    {"art\\", "coffee", "art\\/coffee"},
    {"C:", "coffee", "C:/coffee"},
#endif
};

TEST(Paths, JoinPutsOneSeparatorBetweenFolderAndName) {
    for (const JoinRow& row : join_rows) {
        EXPECT_EQ(row.joined, base::join(row.folder, row.name))
            << "folder \"" << row.folder << "\" name \"" << row.name << "\"";
    }
}

TEST(Paths, FolderSeparators) {
    EXPECT_TRUE(base::is_folder_separator('/'));
    EXPECT_FALSE(base::is_folder_separator('.'));
    EXPECT_FALSE(base::is_folder_separator(':'));
#ifdef _WIN32
    EXPECT_TRUE(base::is_folder_separator('\\'));
#else
    EXPECT_FALSE(base::is_folder_separator('\\'));
#endif
}

}  // namespace
