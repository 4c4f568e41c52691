#pragma once

#include <string>

// The folder part of a path: everything up to and including the last
// `separator`, so that a file name can be appended directly; "" when the path
// has no separator.
std::string folder_of_path(const std::string& path, char separator);
