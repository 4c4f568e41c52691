#include "app/failure_report.h"

#include "dialogs/dialogs.h"

#include <SDL.h>

#include <cstdio>

#ifndef _WIN32
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace app {

namespace {

constexpr const char* report_prefix = "Exception caught: ";
constexpr const char* console_title = "Console";

#ifndef _WIN32
constexpr const char* close_message = "(press any key to close this console window)";
constexpr int stdin_fd = 0;

// Puts the terminal into raw mode (one key at a time, no echo) and restores
// its previous mode however the wait ends.
class RawTerminal {
public:
    RawTerminal() {
        if (tcgetattr(stdin_fd, &saved_) != 0) {
            return;
        }
        termios raw = saved_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        // TCSAFLUSH drops keys typed before the report, so only a new key closes it.
        active_ = tcsetattr(stdin_fd, TCSAFLUSH, &raw) == 0;
    }
    ~RawTerminal() {
        if (active_) {
            tcsetattr(stdin_fd, TCSANOW, &saved_);
        }
    }
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

    bool active() const { return active_; }

private:
    termios saved_{};
    bool active_ = false;
};

void wait_for_key() {
    RawTerminal terminal;
    if (!terminal.active()) {
        return;
    }
    char key = 0;
    ssize_t got = 0;
    do {
        got = read(stdin_fd, &key, 1);
    } while (got < 0 && errno == EINTR);
}

#endif  // _WIN32

// Without a terminal nobody would see the printed line; a message box waits
// for the user instead. On Windows that is the system's box; elsewhere the
// program's own GTK box, so the report looks the same on every machine (SDL's
// box draws with X core fonts where they are installed and fails where not).
void show_console_box(const std::string& report) {
#ifdef _WIN32
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, console_title, report.c_str(), nullptr) == 0) {
        return;
    }
#endif
    dialogs::dialogs().show_error(report, console_title);
}

}  // namespace

void report_failure(const std::string& message, const std::string& advice) {
    const std::string report = report_prefix + message + "\n" + (advice.empty() ? "" : advice + "\n");
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);

#ifdef _WIN32
    // A windowed program has no console to wait in (and wine reports one for
    // any stdin): the box is the report.
    show_console_box(report);
#else
    if (isatty(stdin_fd)) {
        std::fputs(close_message, stderr);
        std::fputs("\n", stderr);
        std::fflush(stderr);
        wait_for_key();
    } else if (dialogs::dialogs().can_show()) {
        // Without a display the box would only print the report a second time.
        show_console_box(report);
    }
#endif
}

}  // namespace app
