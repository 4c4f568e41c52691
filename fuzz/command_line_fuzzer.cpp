// libFuzzer target: the command line's parse on the fuzzer's bytes, split
// into arguments at NUL bytes (command_line_checks.h). The parse reads no file
// and starts no library, so each run is the option parser alone; a command
// that breaks one of the checks' properties ends the run. fuzz/command_line.dict
// gives it the option names.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "command_line_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> args = fuzz_checks::arguments_of(data, size);
    const cli::Command command = cli::parse_command_line(args, fuzz_checks::fuzzed_default_jobs);
    const std::string problem = fuzz_checks::command_problem(args, command);
    if (!problem.empty()) {
        std::fprintf(stderr, "command_line: %s\n", problem.c_str());
        __builtin_trap();
    }
    return 0;
}
