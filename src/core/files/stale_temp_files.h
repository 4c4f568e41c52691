#pragma once

#include <string>

namespace core {

// The start of a temporary file's name: ".tessora-<process id>-", so that a
// later run can tell that the process that made it is gone.
std::string temp_name_prefix_of_this_process();

// Removes, once per folder and process, the temporary files that a process of
// ours left in `folder` (ends in a separator, or empty for the current folder)
// when it was killed: those whose process no longer runs. Files of running
// processes, and every other file, stay.
void remove_stale_temp_files(const std::string& folder);

}  // namespace core
