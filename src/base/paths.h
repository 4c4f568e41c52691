#pragma once

#include <string>

// The program's own file-name arithmetic, on UTF-8 strings: no file system
// calls. A folder name ends at '/' everywhere and at '\\' too on Windows.

namespace base {

// Whether `c` ends a folder name: '/', and on Windows '\\' as well.
bool is_folder_separator(char c);

// The file name: everything after the last folder separator ("" when the
// path ends in one). "art/coffee.jpg" -> "coffee.jpg".
std::string file_name(const std::string& path);

// The folder: everything up to and including the last folder separator, so
// that a file name can be appended directly; "" when the path has no
// separator. "art/coffee.jpg" -> "art/".
std::string folder_of(const std::string& path);

// The part of the file name after its last dot, in lower case ("" when none).
// "art/Coffee.JPG" -> "jpg"; a dot in a folder's name is no extension.
std::string file_extension(const std::string& path);

// The path without its extension: everything before the last dot of its file
// name; the whole path when the file name has no dot. "art/my.coffee.jpg" ->
// "art/my.coffee", "my.art/coffee" -> "my.art/coffee", ".png" -> "".
std::string without_extension(const std::string& path);

// `name` in `folder`: one separator between them unless `folder` is empty or
// already ends in one ('/'; '\\' on Windows, where a bare drive "C:" takes
// none either). join("art", "coffee") -> "art/coffee".
std::string join(const std::string& folder, const std::string& name);

}  // namespace base
