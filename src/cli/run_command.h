#pragma once

#include <ostream>

#include "cli/command_line.h"

namespace cli {

// Carries out a parsed command other than OpenProgram (the caller's, as it
// needs the window): prints help or version text to `out`, a usage error to
// `err`, or runs the export with its progress on `err` (`terminal`: whether
// `err` is one). Returns the exit code (see exit_codes.h).
int run_command(const Command& command, std::ostream& out, std::ostream& err, bool terminal);

}  // namespace cli
