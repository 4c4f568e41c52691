#pragma once

namespace cli {

// The command line's exit codes.
inline constexpr int exit_all_exported = 0;
inline constexpr int exit_some_failed = 1;
inline constexpr int exit_usage_error = 2;

}  // namespace cli
