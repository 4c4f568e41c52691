#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "app/application.h"
#include "cli/command_line.h"
#include "cli/run_command.h"
#include "core/files/huge_pages.h"
#include "gfx/program_entry.h"

namespace {
// Progress is shown only to a person watching a terminal.
bool standard_error_is_terminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) != 0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    // The page's file system starts with a mask that would leave saved files unreadable.
    ::umask(022);
#endif
    core::use_huge_pages_for_big_buffers();
    // The command line is read before any library starts: `tessora export`
    // and a usage error never touch the display, SDL's video or GTK.
    const cli::Command command =
        cli::parse_command_line(std::vector<std::string>(argv, argv + argc), cli::default_job_count());
    if (const auto* open = std::get_if<cli::OpenProgram>(&command)) return app::run_application(open->picture);
    return cli::run_command(command, std::cout, std::cerr, standard_error_is_terminal());
}
