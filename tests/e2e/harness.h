#pragma once

// Everything an end-to-end test needs to run the real program: a private X
// server, child processes, xdotool input, screen captures of the program's
// window. Every process and folder is owned by an object that cleans it up.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pictures.h"

namespace e2e {

using Milliseconds = std::chrono::milliseconds;

void sleep_for(Milliseconds duration);

// A fresh folder under /tmp, removed with its contents on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A child process in its own process group, with stdin from /dev/null and
// stdout/stderr appended to a log file. Killed in the destructor if it is
// still running.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const std::string& working_dir, const std::string& log_path);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // The exit code once the process has ended (128 + signal number when a
    // signal ended it), or nothing when it is still running after `timeout`.
    std::optional<int> wait_for_exit(Milliseconds timeout);
    // SIGTERM, then SIGKILL if it does not end within `grace`.
    void stop(Milliseconds grace);

private:
    bool poll_exit();

    pid_t pid_ = -1;
    bool reaped_ = false;
    int exit_code_ = 0;
};

struct ToolResult {
    int exit_code = -1;  // -1 when the tool timed out or could not start
    std::string output;  // stdout and stderr together
    bool timed_out = false;
};

// Runs a command (no shell) to completion, killing it after `timeout`.
ToolResult run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                    Milliseconds timeout);

// Xvfb on a free display number, 1024x768x24. Throws std::runtime_error when
// no server could be started.
class XServer {
public:
    explicit XServer(const std::string& log_path);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    std::string display() const { return ":" + std::to_string(number_); }

private:
    int number_ = -1;
    std::optional<ChildProcess> process_;
};

struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

using WindowId = unsigned long;

// Input and window queries on one X display, through xdotool (XTEST input,
// i.e. what a person at the keyboard would do) and ImageMagick's import.
class Desktop {
public:
    // `environment` is what every child on this display gets (DISPLAY included).
    Desktop(std::string display, std::vector<std::string> environment, std::string scratch_dir);

    const std::vector<std::string>& environment() const { return environment_; }
    const std::string& display() const { return display_; }

    ToolResult xdotool(const std::vector<std::string>& args, Milliseconds timeout = Milliseconds(10000)) const;

    // A key or chord as xdotool names it: "Escape", "KP_Add", "alt+n".
    void key(const std::string& keys) const;
    void key_down(const std::string& key) const;
    void key_up(const std::string& key) const;
    // Types text character by character, with a short pause between them.
    void type(const std::string& text) const;
    // A path into a GTK file dialog: "/" first (it opens the location entry
    // and would swallow the next character if typed at once), then the rest.
    void type_path_into_file_dialog(const std::string& path) const;

    void mouse_move(int screen_x, int screen_y) const;
    void mouse_down() const;
    void mouse_up() const;

    // Visible (or all) windows whose name matches the regular expression.
    std::vector<WindowId> find_windows(const std::string& name_regex, bool visible_only = true) const;
    std::vector<WindowId> visible_windows() const;
    std::string window_name(WindowId window) const;
    std::optional<WindowId> wait_for_window(const std::string& name_regex, Milliseconds timeout) const;
    bool wait_for_no_window(const std::string& name_regex, Milliseconds timeout) const;
    std::optional<WindowGeometry> geometry(WindowId window) const;

    // What a window manager sends when the user clicks a window's close
    // button: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW.
    bool send_close_request(WindowId window) const;

    // The whole screen; empty on failure.
    RgbImage capture_screen() const;

private:
    std::string display_;
    std::vector<std::string> environment_;
    std::string scratch_dir_;
};

// The program, started from a folder that holds its binary (and, in the build
// tree's layout, its logo), on one Desktop.
class TessoraApp {
public:
    static constexpr const char* window_title_regex = "^tessora v0\\.2$";

    // `arguments` follow the program's name; it runs in `working_dir`
    // (program_dir when "").
    TessoraApp(const Desktop& desktop, const std::string& program_dir, const std::string& log_path,
               const std::vector<std::string>& arguments = {}, const std::string& working_dir = "");

    // Waits until the program's window is shown; false if the program ended
    // or no window appeared in time.
    bool wait_for_window(Milliseconds timeout);
    WindowId window() const { return window_; }
    const WindowGeometry& geometry() const { return geometry_; }

    // The window's drawing area, also kept as last_screenshot().
    RgbImage screenshot();
    const RgbImage& last_screenshot() const { return last_screenshot_; }
    // Captures until `done` holds for a capture or `timeout` passes; returns
    // the last capture either way.
    RgbImage wait_for_screen(const std::function<bool(const RgbImage&)>& done, Milliseconds timeout);
    // Captures until two captures in a row are equal (the program redraws the
    // same picture every frame once nothing changes).
    RgbImage settled_screenshot(Milliseconds timeout = Milliseconds(3000));

    // Mouse at a position of the drawing area.
    void mouse_move(int x, int y) const;
    // A left-button drag: press, move there in `steps` steps, release.
    void drag(int from_x, int from_y, int to_x, int to_y, int steps = 5) const;

    bool running() { return process_.running(); }
    pid_t pid() const { return process_.pid(); }
    std::optional<int> wait_for_exit(Milliseconds timeout) { return process_.wait_for_exit(timeout); }

private:
    const Desktop& desktop_;
    ChildProcess process_;
    WindowId window_ = 0;
    WindowGeometry geometry_;
    RgbImage last_screenshot_;
};

}  // namespace e2e
