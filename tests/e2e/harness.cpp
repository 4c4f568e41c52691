/*
 * Drives a graphical program under test on a private X server: it starts the child processes,
 * sends them keys and mouse events, finds their windows and takes screenshots. An XServer starts
 * Xvfb on an unused display, a Desktop works on that display through xdotool, ImageMagick and
 * short-lived Xlib connections, and a TessoraApp runs the program and adds window-relative
 * coordinates. Processes start through spawn, which gives each its own process group, so that
 * stopping one also reaches its helpers. Waiting is done by polling against a steady-clock
 * deadline. TessoraApp::wait_for_window has to succeed before screenshots and mouse moves, because
 * it stores the geometry they use.
 */
#include "harness.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* xvfb_screen = "1024x768x24";
constexpr const char* imagemagick_import = "/usr/bin/import";  // `import` on PATH may be something else
// The first display tried is 200 to 799 and up to 20 consecutive numbers follow, so the highest
// possible is 818. The random start keeps test programs running in parallel from competing for the
// same number.
constexpr int first_display_candidate = 200;
constexpr int display_candidate_range = 600;
constexpr int display_attempts = 20;
constexpr Milliseconds xvfb_start_timeout(10000);
constexpr Milliseconds poll_interval(50);
constexpr Milliseconds typing_delay(30);
constexpr Milliseconds after_slash_delay(250);

// Windows come and go while they are listed (a dialog closing): a request
// about one that has gone fails with BadWindow, and the call reports nothing
// found. Xlib's default handler would end the whole test program instead.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// A connection to the test's X server, closed when it goes out of scope.
class XConnection {
public:
    // The error handler belongs to the whole process, not to this connection, and stays installed
    // after the connection closes. The display may be null here, so callers test the object before
    // using the other methods, which pass it to Xlib unchecked.
    explicit XConnection(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
        XSetErrorHandler(ignore_x_error);
    }
    ~XConnection() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    explicit operator bool() const { return display_ != nullptr; }
    Display* get() const { return display_; }

    // Every window below the root, parents before their children.
    std::vector<Window> all_windows() const {
        std::vector<Window> windows;
        add_children(DefaultRootWindow(display_), windows);
        return windows;
    }

    bool is_viewable(Window window) const {
        XWindowAttributes attributes;
        // IsViewable means the window and all its ancestors are mapped; a mapped window inside an
        // unmapped parent does not count. A window that has gone makes the request fail and counts
        // as not viewable.
        return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    // The title: _NET_WM_NAME (UTF-8, what SDL and GTK set) when present,
    // otherwise WM_NAME's bytes, whatever their encoding.
    std::string name(Window window) const {
        const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
        std::string title = text_property(window, XInternAtom(display_, "_NET_WM_NAME", False), utf8);
        if (title.empty()) title = text_property(window, XA_WM_NAME, AnyPropertyType);
        return title;
    }

private:
    void add_children(Window parent, std::vector<Window>& windows) const {
        Window root = 0;
        Window parent_of_parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // A window that closed since its parent was listed fails here, and only its own subtree is
        // left out of the result.
        if (XQueryTree(display_, parent, &root, &parent_of_parent, &children, &count) == 0) return;
        // The ids are copied so that Xlib's array can be freed before the recursion rather than
        // being held at each level.
        const std::vector<Window> list(children, children + count);
        if (children != nullptr) XFree(children);
        for (const Window child : list) {
            windows.push_back(child);
            add_children(child, windows);
        }
    }

    std::string text_property(Window window, Atom property, Atom type) const {
        // XGetWindowProperty counts its length in 32-bit units, so 1024 allows 4096 bytes of
        // title; a longer one is cut there.
        constexpr long max_title_words = 1024;
        Atom actual_type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window, property, 0, max_title_words, False, type, &actual_type, &format,
                               &items, &remaining, &data) != Success) {
            return {};
        }
        std::string text;
        // Only format 8 is text with one byte per item; with 16 or 32 the item count would not be
        // a byte count. A missing property, or one of another type than asked for, yields no items
        // and so an empty string, which makes name() fall back to WM_NAME.
        if (data != nullptr && format == 8) text.assign(reinterpret_cast<const char*>(data), items);
        if (data != nullptr) XFree(data);
        return text;
    }

    Display* display_;
};

// Everything a child needs, prepared before fork so that the child only makes
// async-signal-safe calls.
struct ExecArguments {
    std::vector<std::string> strings;
    std::vector<char*> argv;
    std::vector<char*> envp;

    ExecArguments(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
        strings.reserve(args.size() + environment.size());
        for (const std::string& a : args) strings.push_back(a);
        for (const std::string& e : environment) strings.push_back(e);
        // Pointers are taken only after all strings are in place, since a growing vector could
        // move them and leave argv and envp dangling. With 2 arguments and 3 variables, argv
        // points at strings 0 and 1 and envp at strings 2 to 4, each list ending in the null that
        // exec requires.
        for (size_t i = 0; i < args.size(); ++i) argv.push_back(strings[i].data());
        argv.push_back(nullptr);
        for (size_t i = args.size(); i < strings.size(); ++i) envp.push_back(strings[i].data());
        envp.push_back(nullptr);
    }
};

// Owns one descriptor and closes it on scope exit, also when an exception passes through. A
// negative value means none, and reset() may be called early and repeatedly.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Starts argv[0] (looked up on PATH) in its own process group. stdout and
// stderr go to `output_fd`. Throws when fork fails.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& environment,
            const std::string& working_dir, int output_fd) {
    ExecArguments exec_args(args, environment);
    FileDescriptor null_input(open("/dev/null", O_RDONLY | O_CLOEXEC));
    // Taken before the fork so that the child can tell whether its parent has already died.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed: " + std::string(std::strerror(errno)));
    if (pid == 0) {
        setpgid(0, 0);
        // Should the test itself be killed (a ctest timeout), its X server and
        // program go with it instead of lingering.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no death signal would ever come; the
        // changed parent id reveals this. The codes 125, 126 and 127 tell apart a lost parent, a
        // failed chdir and a failed exec. _exit avoids flushing stdio buffers copied from the test
        // program.
        if (getppid() != parent) _exit(125);
        if (!working_dir.empty() && chdir(working_dir.c_str()) != 0) _exit(126);
        // dup2 clears close-on-exec on the copy, so the standard streams survive the exec while
        // the original descriptors, opened with O_CLOEXEC, do not leak into the program.
        if (null_input.get() >= 0) dup2(null_input.get(), STDIN_FILENO);
        if (output_fd >= 0) {
            dup2(output_fd, STDOUT_FILENO);
            dup2(output_fd, STDERR_FILENO);
        }
        // The PATH search uses this process's own PATH, not the one in envp. A relative argv[0]
        // containing a slash is resolved after the chdir above.
        execvpe(exec_args.argv[0], exec_args.argv.data(), exec_args.envp.data());
        _exit(127);
    }
    setpgid(pid, pid);  // also from here, so that the group exists before we might signal it
    return pid;
}

// Follows the shell convention for signals: a child killed by SIGKILL (9) gives 137. A status that
// is neither an exit nor a death by signal gives -1.
int exit_code_of(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

bool file_exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The process id in an X server's lock file, or -1.
pid_t lock_owner(int display_number) {
    std::ifstream lock("/tmp/.X" + std::to_string(display_number) + "-lock");
    int pid = -1;
    if (!(lock >> pid)) return -1;
    return pid;
}

}  // namespace

void sleep_for(Milliseconds duration) { std::this_thread::sleep_for(duration); }

// ---------------------------------------------------------------- TempDir

TempDir::TempDir() {
    std::string pattern = "/tmp/tessora-e2e-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and path_ is
    // taken from the pattern only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder: " + std::string(std::strerror(errno)));
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a file that cannot be removed from throwing out of a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// ---------------------------------------------------------------- ChildProcess

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                           const std::string& working_dir, const std::string& log_path) {
    // O_APPEND lets several processes started one after another share a log, as the Xvfb attempts
    // do. The parent's descriptor closes at the end of the constructor; the child keeps its own
    // copies as stdout and stderr.
    FileDescriptor log(open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (log.get() < 0) throw std::runtime_error("cannot open log file " + log_path);
    pid_ = spawn(argv, environment, working_dir, log.get());
}

ChildProcess::~ChildProcess() { stop(Milliseconds(2000)); }

// Reaps the child without blocking and remembers the result, because waitpid can deliver an exit
// status only once. After that pid_ may be reused by the system, so it is not waited for again.
// ECHILD means the status was collected elsewhere; the child then counts as ended with code -1.
bool ChildProcess::poll_exit() {
    if (reaped_) return true;
    int status = 0;
    const pid_t result = waitpid(pid_, &status, WNOHANG);
    if (result == pid_) {
        reaped_ = true;
        exit_code_ = exit_code_of(status);
    } else if (result < 0 && errno == ECHILD) {
        reaped_ = true;
        exit_code_ = -1;
    }
    return reaped_;
}

bool ChildProcess::running() { return !poll_exit(); }

// Checks before looking at the clock, so a zero timeout still notices a child that has already
// ended. An empty result means it is still running, which differs from an exit code of 0.
std::optional<int> ChildProcess::wait_for_exit(Milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!poll_exit()) {
        if (Clock::now() >= deadline) return std::nullopt;
        sleep_for(Milliseconds(10));
    }
    return exit_code_;
}

void ChildProcess::stop(Milliseconds grace) {
    // A pid of 0 or -1 must not reach kill: negated, it would address the test's own process group
    // or a single unrelated process. A child already reaped gets no signal either, as its id may
    // belong to someone else.
    if (pid_ <= 0 || poll_exit()) return;
    // The negative id signals the whole process group that spawn created, so helpers the child
    // started are reached too.
    kill(-pid_, SIGTERM);
    // This tests whether there is a result, not its value, so a clean exit with code 0 also ends
    // the stop here.
    if (wait_for_exit(grace)) return;
    kill(-pid_, SIGKILL);
    wait_for_exit(Milliseconds(5000));
}

// ---------------------------------------------------------------- run_tool

ToolResult run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                    Milliseconds timeout) {
    ToolResult result;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return result;
    FileDescriptor read_end(fds[0]);
    FileDescriptor write_end(fds[1]);
    const pid_t pid = spawn(argv, environment, "", write_end.get());
    // The parent must drop its write end, or the read below would never see end of file.
    write_end.reset();

    const auto deadline = Clock::now() + timeout;
    bool open_pipe = true;
    int status = 0;
    bool exited = false;
    // Output is drained while the tool runs, since a tool writing more than the pipe holds would
    // otherwise block and never exit. The loop normally ends once the tool has been reaped and the
    // pipe has reached end of file, so output written just before the exit is still collected.
    while (!exited || open_pipe) {
        if (open_pipe) {
            pollfd entry{read_end.get(), POLLIN, 0};
            if (poll(&entry, 1, 20) > 0) {
                char buffer[4096];
                const ssize_t n = read(read_end.get(), buffer, sizeof buffer);
                if (n > 0) {
                    result.output.append(buffer, static_cast<size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    open_pipe = false;
                }
            }
        } else {
            sleep_for(Milliseconds(5));
        }
        if (!exited && waitpid(pid, &status, WNOHANG) == pid) exited = true;
        if (!exited && Clock::now() >= deadline) {
            // On a timeout the group is killed and the tool reaped so that no zombie stays. The
            // output read so far is returned, but exit_code is not set from the status.
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.timed_out = true;
            return result;
        }
        // A grandchild may keep the pipe open after the tool itself ended.
        if (exited && open_pipe && Clock::now() >= deadline) break;
    }
    result.exit_code = exit_code_of(status);
    return result;
}

// ---------------------------------------------------------------- XServer

XServer::XServer(const std::string& log_path) {
    std::random_device seed;
    // For example, a seed of 1234 gives 1234 % 600 = 34, so the attempts run over displays 234 to
    // 253. Numbers skipped as taken use up an attempt too.
    const int start = first_display_candidate + static_cast<int>(seed() % display_candidate_range);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);

    std::string failures;
    for (int attempt = 0; attempt < display_attempts; ++attempt) {
        const int n = start + attempt;
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (file_exists(socket) || file_exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;

        // -noreset: by default the server resets whenever its last client
        // leaves (after every xdotool call before the program connects), and a
        // program connecting during a reset gets no display.
        process_.emplace(std::vector<std::string>{"Xvfb", ":" + std::to_string(n), "-screen", "0", xvfb_screen,
                                                  "-nolisten", "tcp", "-noreset"},
                         environment, "", log_path);
        // Readiness is the appearance of the socket. The wait also ends early when the server
        // exits, so a refused display costs far less than the full timeout.
        const auto deadline = Clock::now() + xvfb_start_timeout;
        while (Clock::now() < deadline && process_->running() && !file_exists(socket)) sleep_for(poll_interval);
        // Another server may have taken the number at the same moment: the
        // lock file names the server that owns the display.
        if (process_->running() && file_exists(socket) && lock_owner(n) == process_->pid()) {
            number_ = n;
            return;
        }
        failures += " :" + std::to_string(n);
        process_.reset();  // stops it if it still runs
    }
    throw std::runtime_error("could not start Xvfb (tried displays" + failures + "); see " + log_path);
}

XServer::~XServer() {
    // Allows a longer grace than the ChildProcess destructor, which then finds the process already
    // reaped and does nothing.
    if (process_) process_->stop(Milliseconds(3000));
}

// ---------------------------------------------------------------- Desktop

Desktop::Desktop(std::string display, std::vector<std::string> environment, std::string scratch_dir)
    : display_(std::move(display)), environment_(std::move(environment)), scratch_dir_(std::move(scratch_dir)) {}

ToolResult Desktop::xdotool(const std::vector<std::string>& args, Milliseconds timeout) const {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_tool(argv, environment_, timeout);
}

// The results of the input calls are dropped, so a failed xdotool shows only as a missing effect
// on the screen. A key_down needs its matching key_up, or the key stays pressed for later input.
void Desktop::key(const std::string& keys) const { xdotool({"key", keys}); }
void Desktop::key_down(const std::string& key) const { xdotool({"keydown", key}); }
void Desktop::key_up(const std::string& key) const { xdotool({"keyup", key}); }

void Desktop::type(const std::string& text) const {
    // At 30 ms a character, the 30 second limit leaves room for roughly 1000 characters, far more
    // than the usual path.
    xdotool({"type", "--delay", std::to_string(typing_delay.count()), text}, Milliseconds(30000));
}

// A GTK file chooser opens its path entry when a slash is typed, and the pause gives it time to
// take the focus before the rest arrives. "/tmp/a.png" is sent as "/" and then "tmp/a.png"; a path
// without a leading slash is typed in one go.
void Desktop::type_path_into_file_dialog(const std::string& path) const {
    if (!path.empty() && path[0] == '/') {
        type("/");
        sleep_for(after_slash_delay);
        type(path.substr(1));
    } else {
        type(path);
    }
}

void Desktop::mouse_move(int screen_x, int screen_y) const {
    xdotool({"mousemove", std::to_string(screen_x), std::to_string(screen_y)});
}
void Desktop::mouse_down() const { xdotool({"mousedown", "1"}); }
void Desktop::mouse_up() const { xdotool({"mouseup", "1"}); }

// Opens a new connection per call and returns matches in tree order, parents first, so callers
// that take the front get the outermost match. An unreachable display gives an empty list, and a
// malformed pattern throws std::regex_error.
std::vector<WindowId> Desktop::find_windows(const std::string& name_regex, bool visible_only) const {
    std::vector<WindowId> found;
    const XConnection x(display_);
    if (!x) return found;
    // POSIX extended and case-blind, as `xdotool search --name` matches.
    const std::regex pattern(name_regex, std::regex::extended | std::regex::icase);
    for (const Window window : x.all_windows()) {
        if (visible_only && !x.is_viewable(window)) continue;
        if (std::regex_search(x.name(window), pattern)) found.push_back(static_cast<WindowId>(window));
    }
    return found;
}

// The pattern needs at least one character, so windows without a title are left out.
std::vector<WindowId> Desktop::visible_windows() const { return find_windows("."); }

std::string Desktop::window_name(WindowId window) const {
    const XConnection x(display_);
    return x ? x.name(static_cast<Window>(window)) : std::string();
}

std::optional<WindowId> Desktop::wait_for_window(const std::string& name_regex, Milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    // The body runs before the clock is checked, so even a zero timeout looks once.
    do {
        const std::vector<WindowId> ids = find_windows(name_regex);
        if (!ids.empty()) return ids.front();
        sleep_for(poll_interval);
    } while (Clock::now() < deadline);
    return std::nullopt;
}

bool Desktop::wait_for_no_window(const std::string& name_regex, Milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    do {
        if (find_windows(name_regex).empty()) return true;
        sleep_for(poll_interval);
    } while (Clock::now() < deadline);
    return false;
}

std::optional<WindowGeometry> Desktop::geometry(WindowId window) const {
    // "Window 123\n  Position: 112,84 (screen: 0)\n  Geometry: 800x600\n"
    const ToolResult result = xdotool({"getwindowgeometry", std::to_string(window)});
    WindowGeometry geometry;
    const size_t position = result.output.find("Position:");
    const size_t size = result.output.find("Geometry:");
    // The tool's output is parsed only after a successful exit with both labels present, so a
    // window that closed meanwhile gives an empty result and not zeros. The sample above yields x
    // 112, y 84, width 800 and height 600.
    if (result.exit_code != 0 || position == std::string::npos || size == std::string::npos) return std::nullopt;
    if (std::sscanf(result.output.c_str() + position, "Position: %d,%d", &geometry.x, &geometry.y) != 2 ||
        std::sscanf(result.output.c_str() + size, "Geometry: %dx%d", &geometry.width, &geometry.height) != 2) {
        return std::nullopt;
    }
    return geometry;
}

// Sends the message a window manager sends when its close button is pressed, so the program can
// react in its own way, and none needs to be running. With an empty event mask the event goes to
// the client that created the window.
bool Desktop::send_close_request(WindowId window) const {
    const XConnection x(display_);
    if (!x) return false;
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(x.get(), window, False, NoEventMask, &event);
    // Waits until the server has processed the event before the connection closes. A true result
    // means only that the event could be sent, not that the window existed or closed.
    XSync(x.get(), False);
    return sent != 0;
}

RgbImage Desktop::capture_screen() const {
    const std::string file = scratch_dir_ + "/screen.png";
    // Removes the previous capture so that an old picture can never pass for a new one. The file
    // name is fixed, so captures sharing a scratch folder must not overlap.
    std::filesystem::remove(file);
    const ToolResult result =
        run_tool({imagemagick_import, "-window", "root", "png:" + file}, environment_, Milliseconds(15000));
    if (result.exit_code != 0) return {};
    return RgbImage::load(file);
}

// ---------------------------------------------------------------- TessoraApp

namespace {
std::vector<std::string> program_command(const std::string& program_dir, const std::vector<std::string>& arguments) {
    // Arguments stay separate elements and no shell is involved, so spaces and quotes in them need
    // no escaping.
    std::vector<std::string> argv{program_dir + "/tessora"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}
}  // namespace

TessoraApp::TessoraApp(const Desktop& desktop, const std::string& program_dir, const std::string& log_path,
                       const std::vector<std::string>& arguments, const std::string& working_dir)
    : desktop_(desktop),
      process_(program_command(program_dir, arguments), desktop.environment(),
               working_dir.empty() ? program_dir : working_dir, log_path) {}

TessoraApp::TessoraApp(const Desktop& desktop, const std::vector<std::string>& command, const std::string& program_dir,
                       const std::string& log_path)
    : desktop_(desktop), process_(command, desktop.environment(), program_dir, log_path) {}

bool TessoraApp::wait_for_window(Milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    do {
        // A program that has ended can no longer open a window, so the wait fails at once instead
        // of using up the timeout.
        if (!process_.running()) return false;
        const std::vector<WindowId> ids = desktop_.find_windows(window_title_regex);
        if (!ids.empty()) {
            const std::optional<WindowGeometry> geometry = desktop_.geometry(ids.front());
            // A window can be listed before it has a usable size, or vanish between the two calls;
            // both cases lead to another round. Geometry is stored only on success and is not
            // refreshed if the window moves later.
            if (geometry && geometry->width > 0 && geometry->height > 0) {
                window_ = ids.front();
                geometry_ = *geometry;
                return true;
            }
        }
        sleep_for(poll_interval);
    } while (Clock::now() < deadline);
    return false;
}

RgbImage TessoraApp::screenshot() {
    const RgbImage screen = desktop_.capture_screen();
    last_screenshot_ = screen.crop(geometry_.x, geometry_.y, geometry_.width, geometry_.height);
    return last_screenshot_;
}

// Returns the last picture whether or not the condition was met, so the caller has to check it
// again. `done` is never called with an empty picture, and a failed capture is simply retried.
RgbImage TessoraApp::wait_for_screen(const std::function<bool(const RgbImage&)>& done, Milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    RgbImage shot = screenshot();
    while (!(!shot.empty() && done(shot)) && Clock::now() < deadline) {
        sleep_for(Milliseconds(100));
        shot = screenshot();
    }
    return shot;
}

RgbImage TessoraApp::settled_screenshot(Milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    RgbImage previous = screenshot();
    for (;;) {
        sleep_for(Milliseconds(100));
        RgbImage shot = screenshot();
        // Two equal captures in a row count as settled, but two empty ones do not, since they only
        // show that capturing failed. At the deadline the latest picture is returned even if it is
        // still changing.
        if ((shot == previous && !shot.empty()) || Clock::now() >= deadline) return shot;
        previous = std::move(shot);
    }
}

void TessoraApp::mouse_move(int x, int y) const { desktop_.mouse_move(geometry_.x + x, geometry_.y + y); }

void TessoraApp::drag(int from_x, int from_y, int to_x, int to_y, int steps) const {
    constexpr Milliseconds pause(60);  // several frames, so each event is seen as a person's would be
    mouse_move(from_x, from_y);
    sleep_for(pause);
    desktop_.mouse_down();
    sleep_for(pause);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing spreads the rounding and makes the last step land exactly on
        // the target: from 10 to 20 in 4 steps gives 12, 15, 17 and 20. With steps at 0 the button
        // is pressed and released at the start point.
        mouse_move(from_x + (to_x - from_x) * i / steps, from_y + (to_y - from_y) * i / steps);
        sleep_for(pause);
    }
    desktop_.mouse_up();
    sleep_for(pause);
}

}  // namespace e2e
