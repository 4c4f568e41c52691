#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "core/result.h"

namespace cli {

// One picture to export and the base of its five file names.
struct PlannedExport {
    std::string picture;
    std::string base;
    // The folder the files go into when it has to be made first; "" otherwise.
    std::string folder;
};

// Where each picture's files go: one picture is saved as --output (a base
// name) or next to itself; several pictures, or an --output that is a folder
// or ends in '/', go into that folder named after each picture. Two pictures
// whose files would land on the same names are a usage error (the text).
core::Result<std::vector<PlannedExport>, UsageError> plan_exports(const ExportOptions& options);

}  // namespace cli
