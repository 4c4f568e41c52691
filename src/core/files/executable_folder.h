#pragma once

#include <string>

namespace core {

// Folder of the running executable with a trailing separator, or "".
std::string executable_folder();

// Where the program's data file or folder `name` (the logo, the palettes) is,
// for an executable in `folder` (as executable_folder() gives it): beside the
// executable (the build tree) or, installed, in <prefix>/share/tessora/ beside <prefix>/bin/. The
// path beside the executable when neither exists.
std::string find_data_file(const std::string& folder, const std::string& name);

}  // namespace core
