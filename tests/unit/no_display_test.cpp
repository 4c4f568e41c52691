// Started without a display: one report on the standard error, and a line
// that points to the export, which needs none.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <string>

#include "app/application.h"
#include "messages/messages.h"

namespace {

#ifndef _WIN32
// Runs the program's window start in a child with no display, stdin not a
// terminal; returns what it wrote on the standard error.
std::string standard_error_without_display() {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        const int nothing = ::open("/dev/null", O_RDONLY);
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(pipe_ends[1], STDERR_FILENO);
        ::close(pipe_ends[0]);
        ::_exit(app::run_application("") == 0 ? 1 : 0);
    }
    ::close(pipe_ends[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += "\n(the child did not end with a failure)";
    return text;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}
#endif

TEST(NoDisplay, ReportsOnceAndPointsToTheExport) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows always has a display";
#else
    const std::string text = standard_error_without_display();
    const std::string report = "Exception caught: cannot start the video subsystem";
    EXPECT_EQ(occurrences(text, report), 1u) << text;
    const std::string advice = messages::export_works_without_display;
    EXPECT_EQ(occurrences(text, advice), 1u) << text;
    // The advice is the line right after the report's.
    const std::size_t report_at = text.find(report);
    const std::size_t line_end = text.find('\n', report_at);
    ASSERT_NE(line_end, std::string::npos) << text;
    EXPECT_EQ(text.compare(line_end + 1, advice.size(), advice), 0) << text;
#endif
}

}  // namespace
