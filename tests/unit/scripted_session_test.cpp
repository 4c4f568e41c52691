// A long scripted session: 10 000 commands, chosen by a generator with a
// fixed seed, go through the frame's own command path (the input handlers,
// then Application::update) with the dialogs answered from a script. After
// every command what a user relies on must still hold: the program runs, the
// selection and the outputs agree, a picture that fails to load leaves the
// loaded one in place, and a save writes five whole files or names the ones
// it could not write and leaves those as they were.

#include <FreeImage.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/fsuid.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "app/application.h"
#include "base/paths.h"
#include "app/input_state.h"
#include "command_test_support.h"
#include "core/files/output_files.h"
#include "document_test_support.h"
#include "editor/palette_cycle.h"
#include "gfx/input.h"
#include "gfx/key_codes.h"
#include "hostile_file_support.h"
#include "messages/messages.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
namespace keys = gfx::keys;
using hostile_files::Bytes;

// The session replays from these two numbers; TESSORA_SESSION_SEED picks another session.
constexpr std::uint32_t default_seed = 20240613;
constexpr int session_length = 10000;
// The window's drawing area, and how far outside it a press or release may land.
constexpr int window_width = 800;
constexpr int window_height = 600;
constexpr int outside_margin = 40;
// The modifier keys' own ids (Windows virtual-key codes).
constexpr int shift_key = 16;
constexpr int ctrl_key = 17;
// Arrows move or resize by one pixel, or by ten with Ctrl.
constexpr int fine_step = 1;
constexpr int coarse_step = 10;
// How often a size step grows the target rather than shrinking it.
constexpr int grow_percent = 30;
// Saved outputs up to this size come back as pictures to load.
constexpr int largest_output_to_load = 256;
// How many commands before a failing one its report lists.
constexpr std::size_t history_length = 12;
// A name this long or longer makes "<name>_16.png" longer than the 255 bytes
// most file systems take for a name.
constexpr int too_long_name_length = 249;
// Whose files the read-only folder is refused to (the usual "nobody").
constexpr unsigned ordinary_user = 65534;
// The status line's clock stands still, so a line stays until the next save.
const app::StatusLine::Clock::time_point session_time{std::chrono::hours(1)};

// Numbers from std::mt19937 alone: its output is fixed by the standard, the
// standard distributions' are not, so a seed replays the same session with
// any library.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool percent(int chance) { return below(100) < chance; }
    template <typename T>
    const T& one_of(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }

private:
    std::mt19937 engine_;
};

// Where the session keeps its files. Its saves flush some thousand files to
// the disk, which a memory file system makes free: the session is about what
// the program does, not about the disk's speed.
// Linux only: under Windows (and wine) the system's temporary folder is the one.
std::filesystem::path scratch_parent() {
#ifdef __linux__
    std::error_code error;
    const fs::path memory = "/dev/shm";
    if (fs::is_directory(memory, error)) return memory;
#endif
    return fs::temp_directory_path();
}

// A picture file the open dialog can answer with; a size of 0 x 0 means it must fail.
struct PictureFile {
    std::string path;
    int width = 0;
    int height = 0;
    bool loads() const { return width > 0; }
};

// What the session knows of a loaded picture: its size and a hash of every pixel.
struct Fingerprint {
    unsigned width = 0;
    unsigned height = 0;
    std::uint64_t hash = 0;
    bool operator==(const Fingerprint& other) const {
        return width == other.width && height == other.height && hash == other.hash;
    }
};

Fingerprint fingerprint(FIBITMAP* picture) {
    Fingerprint print{FreeImage_GetWidth(picture), FreeImage_GetHeight(picture), 14695981039346656037ull};
    const unsigned row_bytes = FreeImage_GetLine(picture);
    for (unsigned y = 0; y < print.height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(picture, static_cast<int>(y));
        for (unsigned i = 0; i < row_bytes; ++i) print.hash = (print.hash ^ row[i]) * 1099511628211ull;
    }
    return print;
}

std::string describe(const base::Rect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

std::string describe(base::Point p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

bool same_rect(const base::Rect& a, const base::Rect& b) { return a == b; }

// A file's name, cut short for the reports.
std::string short_name(const std::string& path) {
    constexpr std::size_t longest = 24;
    const std::string name = fs::u8path(path).filename().u8string();
    return name.size() <= longest ? name : name.substr(0, longest) + "...";
}

bool is_power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

std::optional<Bytes> bytes_if_file(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(fs::u8path(path), error)) return std::nullopt;
    return test_files::read_bytes(path);
}

// Every third pixel see-through.
test_support::Bgra glass_colour(int x, int y) {
    return {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5), 90,
            static_cast<std::uint8_t>((x + y) % 3 == 0 ? 0 : 255)};
}

// The good pictures: each extension the program opens, a few shapes, and
// one with see-through pixels so that the palettes get their transparent entry.
std::vector<PictureFile> write_good_pictures(const fs::path& folder) {
    struct Good {
        const char* name;
        int width, height;
        FREE_IMAGE_FORMAT format;  // FIF_PCX: by hand, FreeImage only reads it
        int flags;
        bool see_through;
    };
    const Good goods[] = {
        {"wide.png", 300, 200, FIF_PNG, 0, false},
        {"photo.jpg", 160, 120, FIF_JPEG, JPEG_QUALITYSUPERB, false},
        {"small.tga", 40, 30, FIF_TARGA, TARGA_SAVE_RLE, false},
        {"paint.pcx", 90, 60, FIF_PCX, 0, false},
        {"tall.png", 45, 150, FIF_PNG, 0, false},
        {"glass.png", 64, 48, FIF_PNG, 0, true},
    };
    std::vector<PictureFile> files;
    for (const Good& good : goods) {
        const std::string path = (folder / good.name).string();
        const core::FreeImageBitmap bitmap = good.see_through
                                                 ? test_support::make_bitmap(good.width, good.height, 32, glass_colour)
                                                 : command_test::make_test_bitmap(good.width, good.height);
        if (good.format == FIF_PCX) {
            test_files::write_pcx(bitmap.get(), path);
        } else if (!FreeImage_Save(good.format, bitmap.get(), path.c_str(), good.flags)) {
            throw std::runtime_error("could not write " + path);
        }
        files.push_back({path, good.width, good.height});
    }
    return files;
}

// Files that must end in a message, each with the current picture kept.
std::vector<PictureFile> write_hostile_pictures(const fs::path& folder, const std::string& good_png) {
    const auto path = [&folder](const std::string& name) { return (folder / name).string(); };
    const Bytes png = test_files::read_bytes(good_png);
    const Bytes few_zeros = {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01};
    Bytes short_packets = hostile_files::targa_header(10, 4, 4, 24);
    short_packets.insert(short_packets.end(), {0x87, 1, 2, 3});
    Bytes short_lines = hostile_files::pcx_header(8, 2, 3, 4);
    for (int i = 0; i < 2 * 3 * 4; ++i) short_lines.insert(short_lines.end(), {0xC1, 0x40});

    test_files::write_bytes(path("cut.png"), Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2)));
    test_files::write_bytes(path("pnm-inside.jpg"), hostile_files::text_bytes("P6\n20000 20000\n255\n"));
    test_files::write_bytes(path("huge.png"), hostile_files::png_file(20000, 20000, 8, 0, few_zeros));
    test_files::write_bytes(path("short-packets.tga"), short_packets);
    test_files::write_bytes(path("short-lines.pcx"), short_lines);
    test_files::write_bytes(path("empty.png"), {});
    fs::create_directory(folder / "folder.png");
    return {{path("cut.png")},
            {path("pnm-inside.jpg")},
            {path("huge.png")},
            {path("short-packets.tga")},
            {path("short-lines.pcx")},
            {path("empty.png")},
            {path("folder.png")},
            {path("missing.tga")},
            {path(std::string(too_long_name_length + 50, 'n') + ".png")}};
}

// Root writes into a read-only folder all the same: for one command the file
// system treats this thread as an ordinary user, as it treats the people who
// run the program.
class AsOrdinaryUser {
public:
    AsOrdinaryUser() {
#ifdef __linux__
        if (::geteuid() == 0) {
            ::setfsuid(ordinary_user);
            active_ = true;
        }
#endif
    }
    ~AsOrdinaryUser() {
#ifdef __linux__
        if (active_) ::setfsuid(0);
#endif
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    bool active_ = false;
};

// A folder whose files stay as they are: read and list only, writable again when it goes.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(fs::path path) : path_(std::move(path)) {
        fs::create_directory(path_);
        // Earlier outputs under the names a save there would take.
        for (int i = 0; i < editor::ImageDocument::output_count; ++i) {
            test_files::write_bytes(core::output_file_name((path_ / "sprite").string(), i),
                                    hostile_files::text_bytes("earlier output " + std::to_string(i)));
        }
        fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        // Where nothing refuses the writes (Windows), the answer is left out.
        const AsOrdinaryUser ordinary;
        const std::string probe = (path_ / "probe").string();
        std::FILE* file = std::fopen(probe.c_str(), "wb");
        refuses_writes_ = file == nullptr;
        if (file != nullptr) {
            std::fclose(file);
            std::remove(probe.c_str());
        }
    }
    ~ReadOnlyFolder() {
        std::error_code ignored;
        fs::permissions(path_,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec,
                        ignored);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    const fs::path& path() const { return path_; }
    bool refuses_writes() const { return refuses_writes_; }

private:
    fs::path path_;
    bool refuses_writes_ = false;
};

// A disk that fills up part-way: no file grows past `bytes` while this
// lives, and write() says so instead of the signal ending the program.
class FullDisk {
public:
    explicit FullDisk(long bytes) {
#ifndef _WIN32
        ::getrlimit(RLIMIT_FSIZE, &old_limit_);
        old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_limit_;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
#else
        (void)bytes;
#endif
    }
    ~FullDisk() {
#ifndef _WIN32
        ::setrlimit(RLIMIT_FSIZE, &old_limit_);
        ::signal(SIGXFSZ, old_handler_);
#endif
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    static constexpr bool available() {
#ifdef _WIN32
        return false;
#else
        return true;
#endif
    }

private:
#ifndef _WIN32
    rlimit old_limit_{};
    void (*old_handler_)(int) = nullptr;
#endif
};

// The answers the save dialog gives, and what the save must come to.
enum class SaveAnswer {
    new_name,          // a name in the scratch folder (names come back: the files are replaced)
    no_extension,      // a name without ".png"
    existing_file,     // an existing file, and Yes to the dialog's overwrite question
    overwrite_no,      // an existing file, No to the question, then Cancel
    cancel,            // Cancel straight away
    read_only_folder,  // holds earlier outputs under the same names
    too_long_name,     // the larger outputs' names are longer than a file system takes
    missing_folder,    // a folder that is not there
    name_taken,        // one output's name is a folder's
    full_disk,         // the disk fills up after some bytes: some files fit, others not
};
enum class SaveOutcome { cancelled, saved, failed, either };

struct SaveChoice {
    SaveAnswer answer;
    const char* name;
    int weight;
    SaveOutcome outcome;
};

const SaveChoice save_choices[] = {
    {SaveAnswer::new_name, "a new name", 24, SaveOutcome::saved},
    {SaveAnswer::no_extension, "a name without extension", 8, SaveOutcome::saved},
    {SaveAnswer::existing_file, "an existing file, overwrite Yes", 10, SaveOutcome::saved},
    {SaveAnswer::overwrite_no, "an existing file, overwrite No", 6, SaveOutcome::cancelled},
    {SaveAnswer::cancel, "cancel", 8, SaveOutcome::cancelled},
    {SaveAnswer::read_only_folder, "a read-only folder", 10, SaveOutcome::failed},
    {SaveAnswer::too_long_name, "a name too long", 8, SaveOutcome::failed},
    {SaveAnswer::missing_folder, "a missing folder", 6, SaveOutcome::failed},
    {SaveAnswer::name_taken, "an output name taken by a folder", 8, SaveOutcome::failed},
    {SaveAnswer::full_disk, "a disk that fills up", 12, SaveOutcome::either},
};

// One output file's bytes before a save (none: no such file).
struct OutputBefore {
    std::string name;
    std::optional<Bytes> bytes;
};

class Session {
public:
    explicit Session(std::uint32_t seed);

    // Runs `count` commands, then Escape; stops at the first command after which something failed.
    void run(int count);

    // The commands, one per kind; the table below gives how often each comes.
    void arrow();
    void size_step();
    void palette_step();
    void dither_step();
    void zoom_step();
    void drag();
    void double_press();
    void key_without_command();
    void load();
    void save();

private:
    enum class EventKind { key_down, key_up, mouse_down, mouse_up };
    struct Event {
        EventKind kind;
        gfx::InputEvent event;
    };

    // Input of the next frame, delivered as the window delivers it.
    void hold_modifiers(bool shift, bool ctrl);
    void press(int key);
    void mouse(EventKind kind, int button, base::Point where);
    void frame();

    void note(const std::string& what) { what_ = what; }
    base::Point window_point();
    base::Point preview_point();
    const SaveChoice& pick_save_choice();
    std::string save_path(SaveAnswer answer, std::optional<long>& full_disk_bytes);
    void expect_whole_output(const std::string& name, int index);
    void expect_unchanged(const OutputBefore& before, const char* why);

    // After every command.
    void check_invariants();
    // At the end: every answer and file was reached with a picture loaded.
    void check_and_print_mix(int count);

    std::uint32_t seed_;
    Dice dice_;
    test_files::TempFolder scratch_{scratch_parent()};
    fs::path pictures_ = scratch_.path() / "pictures";
    fs::path out_ = scratch_.path() / "out";
    std::vector<PictureFile> good_pictures_;
    std::vector<PictureFile> hostile_pictures_;
    // Outputs saved whole, small enough to load again quickly: the program's own PNGs as pictures.
    std::map<std::string, int> saved_outputs_;
    std::optional<ReadOnlyFolder> read_only_;
    std::vector<SaveChoice> usable_save_choices_;  // those this system can play

    command_test::ScriptedDialogs dialogs_;
    app::Application app_;
    app::InputState input_;
    std::vector<Event> pending_;
    bool shift_held_ = false;
    bool ctrl_held_ = false;
    int presses_ = 1;  // how many times press() presses its key within the frame

    // What the session expects of the program.
    const editor::ImageDocument* document_ = nullptr;
    std::string open_folder_;  // where the open dialog starts: the last loaded picture's folder
    Fingerprint picture_;
    editor::PaletteCycle palettes_;
    std::size_t errors_seen_ = 0;
    std::size_t expected_errors_ = 0;

    std::string what_;
    std::deque<std::string> history_;
    std::map<std::string, int> mix_;  // how often each command, answer and outcome came
};

struct CommandKind {
    const char* name;
    int weight;
    void (Session::*run)();
};

const CommandKind command_kinds[] = {
    {"arrow", 30, &Session::arrow},
    {"size step", 12, &Session::size_step},
    {"palette", 6, &Session::palette_step},
    {"dithering", 4, &Session::dither_step},
    {"zoom", 6, &Session::zoom_step},
    {"drag", 20, &Session::drag},
    {"double press", 6, &Session::double_press},
    {"key without a command", 3, &Session::key_without_command},
    {"load", 6, &Session::load},
    {"save", 6, &Session::save},
};

Session::Session(std::uint32_t seed) : seed_(seed), dice_(seed) {
    fs::create_directories(pictures_);
    fs::create_directories(out_ / "taken");
    fs::create_directory(out_ / "taken" / "sprite_4.png");
    test_files::write_bytes((out_ / "existing.png").string(), hostile_files::text_bytes("not ours"));
    good_pictures_ = write_good_pictures(pictures_);
    hostile_pictures_ = write_hostile_pictures(pictures_, good_pictures_[0].path);
    read_only_.emplace(scratch_.path() / "read-only");
    for (const SaveChoice& choice : save_choices) {
        if (choice.answer == SaveAnswer::read_only_folder && !read_only_->refuses_writes()) continue;
        if (choice.answer == SaveAnswer::full_disk && !FullDisk::available()) continue;
        usable_save_choices_.push_back(choice);
    }
    app_.clock = [] { return session_time; };
}

void Session::run(int count) {
    int total_weight = 0;
    for (const CommandKind& kind : command_kinds) total_weight += kind.weight;
    for (int index = 0; index <= count; ++index) {
        SCOPED_TRACE("seed " + std::to_string(seed_) + ", command " + std::to_string(index));
        if (index == count) {
            // Escape last: the program ends after this frame, with nothing else changed.
            note("Escape");
            press(keys::escape);
            frame();
            EXPECT_TRUE(app_.quit);
            app_.quit = false;
            check_invariants();
        } else {
            int roll = dice_.below(total_weight);
            const CommandKind* kind = command_kinds;
            while (roll >= kind->weight) roll -= (kind++)->weight;
            ++mix_[std::string(kind->name) + (document_ ? "" : " (no picture)")];
            (this->*kind->run)();
            check_invariants();
        }
        history_.push_back(std::to_string(index) + ": " + what_);
        if (history_.size() > history_length) history_.pop_front();
        if (::testing::Test::HasFailure()) {
            std::string report;
            for (const std::string& line : history_) report += "\n  " + line;
            ADD_FAILURE() << "stopped at command " << index << " of the session with seed " << seed_
                          << " (rerun with TESSORA_SESSION_SEED=" << seed_ << "); the last commands:" << report;
            return;
        }
    }
    check_and_print_mix(count);
}

// --- Input -----------------------------------------------------------------

void Session::hold_modifiers(bool shift, bool ctrl) {
    const auto change = [this](int key, bool& held, bool wanted) {
        if (held == wanted) return;
        held = wanted;
        gfx::InputEvent event;
        event.id = key;
        event.shift = shift_held_;
        event.ctrl = ctrl_held_;
        pending_.push_back({wanted ? EventKind::key_down : EventKind::key_up, event});
    };
    change(shift_key, shift_held_, shift);
    change(ctrl_key, ctrl_held_, ctrl);
}

void Session::press(int key) {
    gfx::InputEvent event;
    event.id = key;
    event.shift = shift_held_;
    event.ctrl = ctrl_held_;
    for (int i = 0; i < presses_; ++i) {
        pending_.push_back({EventKind::key_down, event});
        pending_.push_back({EventKind::key_up, event});
    }
}

void Session::mouse(EventKind kind, int button, base::Point where) {
    gfx::InputEvent event;
    event.id = button;
    event.mouse_pos = where;
    event.shift = shift_held_;
    event.ctrl = ctrl_held_;
    pending_.push_back({kind, event});
}

// One turn of the frame loop: forget the last frame's hits, deliver the
// events to the handlers, run the commands.
void Session::frame() {
    input_.begin_frame();
    for (const Event& e : pending_) {
        switch (e.kind) {
        case EventKind::key_down: input_.on_key_down(e.event); break;
        case EventKind::key_up: input_.on_key_up(e.event); break;
        case EventKind::mouse_down: input_.on_mouse_down(e.event); break;
        case EventKind::mouse_up: input_.on_mouse_up(e.event); break;
        }
    }
    pending_.clear();
    app_.update(input_);
}

base::Point Session::window_point() {
    return {dice_.between(-outside_margin, window_width + outside_margin),
            dice_.between(-outside_margin, window_height + outside_margin)};
}

// A point on the preview, its edges included.
base::Point Session::preview_point() {
    const base::RectF& rect = app_.document()->preview().rect();
    return {dice_.between(static_cast<int>(std::ceil(rect.left)), static_cast<int>(std::floor(rect.right))),
            dice_.between(static_cast<int>(std::ceil(rect.top)), static_cast<int>(std::floor(rect.bottom)))};
}

// --- The commands ------------------------------------------------------------

void Session::arrow() {
    struct Arrow {
        int key;
        const char* name;
        int dx, dy;
    };
    static const std::vector<Arrow> arrows = {
        {keys::left, "Left", -1, 0}, {keys::right, "Right", 1, 0}, {keys::up, "Up", 0, -1}, {keys::down, "Down", 0, 1}};
    const Arrow& arrow = dice_.one_of(arrows);
    const bool shift = dice_.percent(35);
    const bool ctrl = dice_.percent(35);
    note(std::string(shift ? "Shift+" : "") + (ctrl ? "Ctrl+" : "") + arrow.name + " x" + std::to_string(presses_));
    hold_modifiers(shift, ctrl);
    press(arrow.key);
    const std::optional<base::Rect> before =
        document_ ? std::optional<base::Rect>(app_.document()->selection()) : std::nullopt;
    frame();
    if (!before) return;

    // Shift moves the right or bottom edge, otherwise the whole selection moves;
    // a step that leaves the picture is not taken.
    const int step = ctrl ? coarse_step : fine_step;
    base::Rect wanted = *before;
    wanted.right += arrow.dx * step;
    wanted.bottom += arrow.dy * step;
    if (!shift) {
        wanted.left += arrow.dx * step;
        wanted.top += arrow.dy * step;
    }
    const base::Rect expected = app_.document()->pixelation().fits(wanted) ? wanted : *before;
    EXPECT_TRUE(same_rect(app_.document()->selection(), expected))
        << "selection " << describe(app_.document()->selection()) << " after " << describe(*before) << ", expected "
        << describe(expected);
}

void Session::size_step() {
    static const std::vector<std::pair<int, const char*>> grow_keys = {{keys::keypad_plus, "keypad +"},
                                                                       {keys::main_equals_plus, "main ="}};
    static const std::vector<std::pair<int, const char*>> shrink_keys = {{keys::keypad_minus, "keypad -"},
                                                                         {keys::main_minus, "main -"}};
    // Shrinking more often than growing keeps most commands on the smaller
    // targets, whose outputs are quick to rebuild; 64 still comes often.
    const bool grow = dice_.percent(grow_percent);
    const auto& [key, name] = dice_.one_of(grow ? grow_keys : shrink_keys);
    note(std::string(name) + " x" + std::to_string(presses_));
    hold_modifiers(false, dice_.percent(10));
    press(key);
    const int before = document_ ? app_.document()->target_size() : 0;
    frame();
    if (!document_) return;
    const int expected = grow ? std::min(before * 2, core::Pixelation::max_target_size)
                              : std::max(before / 2, core::Pixelation::min_target_size);
    EXPECT_EQ(app_.document()->target_size(), expected) << name << " from " << before;
}

void Session::palette_step() {
    const bool back = dice_.percent(40);
    const bool with_dither = dice_.percent(15);
    note(std::string(back ? "Shift+P" : "P") + (with_dither ? " and D" : "") + " x" + std::to_string(presses_));
    hold_modifiers(back, dice_.percent(10));
    press(keys::p);
    if (with_dither) press(keys::d);
    // Without a picture there is nothing to colour: the keys do nothing.
    if (document_ != nullptr) {
        if (back) {
            palettes_.previous_palette();
        } else {
            palettes_.next_palette();
        }
        if (with_dither) palettes_.next_dither();
    }
    frame();
}

void Session::dither_step() {
    note("D x" + std::to_string(presses_));
    hold_modifiers(dice_.percent(20), dice_.percent(10));
    press(keys::d);
    if (document_ != nullptr) palettes_.next_dither();
    frame();
}

void Session::zoom_step() {
    static const std::vector<std::pair<int, const char*>> zoom_keys = {{keys::keypad_multiply, "keypad *"},
                                                                       {keys::main_asterisk, "main *"},
                                                                       {keys::keypad_divide, "keypad /"},
                                                                       {keys::main_slash, "main /"}};
    const auto& [key, name] = dice_.one_of(zoom_keys);
    const bool in = key == keys::keypad_multiply || key == keys::main_asterisk;
    note(std::string(name) + " x" + std::to_string(presses_));
    // The main keyboard's '*' is Shift+8 on most layouts.
    hold_modifiers(key == keys::main_asterisk, false);
    press(key);
    const int before = document_ ? app_.document()->zoom() : 0;
    frame();
    if (!document_) return;
    const int expected = in ? std::min(before + 1, editor::ImageDocument::max_zoom)
                            : std::max(before - 1, editor::ImageDocument::min_zoom);
    EXPECT_EQ(app_.document()->zoom(), expected) << name << " from " << before;
}

void Session::drag() {
    const bool on_preview = document_ != nullptr && dice_.percent(70);
    const base::Point press = on_preview ? preview_point() : window_point();
    base::Point release = press;
    const bool zero_size = dice_.percent(12);
    if (!zero_size) {
        release = on_preview ? preview_point() : window_point();
        // Mostly from top left to bottom right, as a selection is dragged.
        if (dice_.percent(70)) {
            release = {std::max(press.x, release.x), std::max(press.y, release.y)};
        }
    }
    const int button = dice_.percent(8) ? gfx::mouse_right : gfx::mouse_left;
    const int frames_between = dice_.below(3);  // 0: press and release in one frame
    note(std::string(button == gfx::mouse_left ? "drag " : "right-button drag ") + describe(press) + " to " +
         describe(release) + " over " + std::to_string(frames_between + 1) + " frame(s)");
    hold_modifiers(false, false);

    const std::optional<base::Rect> before =
        document_ ? std::optional<base::Rect>(app_.document()->selection()) : std::nullopt;
    const int target_before = document_ ? app_.document()->target_size() : 0;
    mouse(EventKind::mouse_down, button, press);
    for (int i = 0; i < frames_between; ++i) frame();
    mouse(EventKind::mouse_up, button, release);
    frame();
    if (!before) return;

    const editor::ImageDocument& document = *app_.document();
    const base::Rect after = document.selection();
    EXPECT_EQ(document.target_size(), target_before) << "a drag changed the target size";
    if (button != gfx::mouse_left || zero_size) {
        EXPECT_TRUE(same_rect(after, *before)) << "selection " << describe(after) << " after " << describe(*before);
        return;
    }
    // A drag from top left to bottom right of at least a picture pixel, on the
    // picture, must select; whatever it selects lies within half a pixel of
    // where it was pressed and released.
    const base::PointF from = document.preview().to_picture(press);
    const base::PointF to = document.preview().to_picture(release);
    const float width = static_cast<float>(document.pixelation().picture_width());
    const float height = static_cast<float>(document.pixelation().picture_height());
    constexpr float at_least_a_pixel = 1.001f;
    constexpr float half_a_pixel = 0.5f + 1e-3f;
    const bool must_select = from.x >= 0.0f && from.y >= 0.0f && to.x <= width && to.y <= height &&
                             to.x - from.x >= at_least_a_pixel && to.y - from.y >= at_least_a_pixel;
    if (must_select || !same_rect(after, *before)) {
        EXPECT_TRUE(std::abs(static_cast<float>(after.left) - from.x) <= half_a_pixel &&
                    std::abs(static_cast<float>(after.top) - from.y) <= half_a_pixel &&
                    std::abs(static_cast<float>(after.right) - to.x) <= half_a_pixel &&
                    std::abs(static_cast<float>(after.bottom) - to.y) <= half_a_pixel)
            << "selection " << describe(after) << " for a drag over picture (" << from.x << ", " << from.y << ")-("
            << to.x << ", " << to.y << "), before " << describe(*before);
    }
}

// Two presses of a key within one frame count once.
void Session::double_press() {
    static const std::vector<void (Session::*)()> once_each = {
        &Session::arrow, &Session::size_step, &Session::zoom_step, &Session::palette_step, &Session::dither_step};
    presses_ = 2;
    (this->*dice_.one_of(once_each))();
    presses_ = 1;
}

void Session::key_without_command() {
    static const std::vector<int> idle_keys = {'X', ' ', 112 /* F1 */, 13 /* Return */, 'Q'};
    const int key = dice_.one_of(idle_keys);
    note("key " + std::to_string(key));
    hold_modifiers(dice_.percent(20), dice_.percent(20));
    press(key);
    const std::optional<base::Rect> before =
        document_ ? std::optional<base::Rect>(app_.document()->selection()) : std::nullopt;
    const std::uint64_t version = document_ ? app_.document()->pixelation().version() : 0;
    const int zoom = document_ ? app_.document()->zoom() : 0;
    frame();
    if (!before) return;
    EXPECT_TRUE(same_rect(app_.document()->selection(), *before));
    EXPECT_EQ(app_.document()->pixelation().version(), version) << "the outputs were rebuilt";
    EXPECT_EQ(app_.document()->zoom(), zoom);
}

void Session::load() {
    const bool replace = document_ == nullptr || dice_.percent(85);
    const int kind = dice_.below(20);  // 9 good, 2 an earlier output, 7 hostile, 2 cancelled
    PictureFile chosen;
    if (replace && kind < 9) chosen = dice_.one_of(good_pictures_);
    if (replace && kind >= 9 && kind < 11 && !saved_outputs_.empty()) {
        auto output = saved_outputs_.begin();
        std::advance(output, dice_.below(static_cast<int>(saved_outputs_.size())));
        chosen = {output->first, output->second, output->second};
    }
    if (replace && kind >= 11 && kind < 18) chosen = dice_.one_of(hostile_pictures_);
    const bool cancelled = !replace || chosen.path.empty();
    const std::string answer = chosen.path.empty() ? "cancel" : short_name(chosen.path);
    note(document_ == nullptr ? "L: " + answer : replace ? "L: Yes, " + answer : "L: No");
    if (document_ != nullptr) dialogs_.yes_no_answers.push_back(replace);
    if (replace) dialogs_.open_answers.push_back(chosen.path);
    hold_modifiers(dice_.percent(10), dice_.percent(10));
    press(keys::l);
    const editor::ImageDocument* before = document_;
    const base::Rect selection_before = before ? before->selection() : base::Rect{0, 0, 0, 0};
    const int target_before = before ? before->target_size() : 0;
    const int zoom_before = before ? before->zoom() : 0;
    expected_errors_ = !cancelled && !chosen.loads() ? 1 : 0;
    frame();
    if (replace) {
        EXPECT_EQ(dialogs_.open_requests.back(), open_folder_) << "the open dialog's folder";
    }

    if (!cancelled && chosen.loads()) {
        ASSERT_NE(app_.document(), nullptr) << chosen.path << " did not load";
        const editor::ImageDocument& document = *app_.document();
        EXPECT_NE(&document, before) << "the loaded picture was not replaced";
        EXPECT_EQ(document.picture_path(), chosen.path);
        EXPECT_EQ(document.pixelation().picture_width(), chosen.width);
        EXPECT_EQ(document.pixelation().picture_height(), chosen.height);
        EXPECT_TRUE(same_rect(document.selection(), {0, 0, chosen.width, chosen.height}))
            << describe(document.selection());
        EXPECT_EQ(document.target_size(), core::Pixelation::initial_target_size);
        EXPECT_EQ(document.zoom(), editor::ImageDocument::initial_zoom);
        document_ = &document;
        picture_ = fingerprint(document.pixelation().picture());
        open_folder_ = fs::u8path(chosen.path).parent_path().u8string();
        ++mix_[saved_outputs_.count(chosen.path) ? std::string("L an earlier output: loaded")
                                                 : "L " + short_name(chosen.path) + ": loaded"];
        return;
    }
    // Nothing chosen, or a file that fails: the picture the user had stays, untouched.
    EXPECT_EQ(app_.document(), before) << "the current picture was dropped";
    if (app_.document() && app_.document() == before) {
        const editor::ImageDocument& document = *app_.document();
        EXPECT_TRUE(fingerprint(document.pixelation().picture()) == picture_) << "the current picture changed";
        EXPECT_TRUE(same_rect(document.selection(), selection_before)) << "the selection changed";
        EXPECT_EQ(document.target_size(), target_before) << "the target size changed";
        EXPECT_EQ(document.zoom(), zoom_before) << "the zoom changed";
    }
    if (!cancelled) ++mix_["L " + short_name(chosen.path) + ": refused"];
    if (expected_errors_ == 1 && dialogs_.errors.size() == errors_seen_ + 1) {
        const std::string& text = dialogs_.errors.back().text;
        EXPECT_NE(text.find(chosen.path), std::string::npos) << "the message does not name the file: " << text;
    }
}

const SaveChoice& Session::pick_save_choice() {
    int total = 0;
    for (const SaveChoice& choice : usable_save_choices_) total += choice.weight;
    int roll = dice_.below(total);
    auto choice = usable_save_choices_.begin();
    while (roll >= choice->weight) roll -= (choice++)->weight;
    return *choice;
}

// The path the save dialog answers with; sets `full_disk_bytes` for a disk that fills up.
std::string Session::save_path(SaveAnswer answer, std::optional<long>& full_disk_bytes) {
    static const std::vector<std::string> names = {"sprite", "tile", "hero", "icon"};
    const std::string name = dice_.one_of(names);
    switch (answer) {
    case SaveAnswer::new_name: return (out_ / (name + ".png")).string();
    case SaveAnswer::no_extension: return (out_ / name).string();
    case SaveAnswer::existing_file: {
        // The decoy, or an earlier output: its name less ".png" becomes the base.
        const std::string existing[] = {(out_ / "existing.png").string(), (out_ / (name + "_1.png")).string()};
        const std::string& chosen = existing[dice_.below(2)];
        if (!fs::exists(chosen)) test_files::write_bytes(chosen, hostile_files::text_bytes("an earlier file"));
        return chosen;
    }
    case SaveAnswer::overwrite_no:
    case SaveAnswer::cancel: return "";
    case SaveAnswer::read_only_folder: return (read_only_->path() / "sprite.png").string();
    case SaveAnswer::too_long_name:
        return (out_ / (std::string(static_cast<std::size_t>(dice_.between(too_long_name_length, 300)), 'n') + ".png"))
            .string();
    case SaveAnswer::missing_folder: return (out_ / "missing" / (name + ".png")).string();
    case SaveAnswer::name_taken: return (out_ / "taken" / "sprite.png").string();
    case SaveAnswer::full_disk:
        full_disk_bytes = dice_.between(60, 6000);
        return (out_ / ("full-" + name + ".png")).string();
    }
    return "";
}

void Session::save() {
    const SaveChoice& choice = pick_save_choice();
    std::optional<long> full_disk_bytes;
    const std::string path = save_path(choice.answer, full_disk_bytes);
    note(std::string("S: ") + choice.name +
         (full_disk_bytes ? " at " + std::to_string(*full_disk_bytes) + " bytes" : "") +
         (path.empty() ? "" : " (" + short_name(path) + ")"));
    hold_modifiers(dice_.percent(10), dice_.percent(20));
    press(keys::s);
    if (!document_) {
        frame();  // no picture: no dialog
        return;
    }
    dialogs_.save_answers.push_back(path);

    std::vector<OutputBefore> before;
    if (!path.empty()) {
        const std::string files_base = base::without_extension(path);
        for (int i = 0; i < editor::ImageDocument::output_count; ++i) {
            const std::string name = core::output_file_name(files_base, i);
            before.push_back({name, bytes_if_file(name)});
        }
    }
    // Outputs of that name exist already: the program asks first, and the session says yes.
    if (!path.empty() && !core::existing_output_files(path).empty()) dialogs_.yes_no_answers.push_back(true);
    const std::optional<Bytes> chosen_file_before = path.empty() ? std::nullopt : bytes_if_file(path);
    const std::string status_before = app_.status_line.text_at(app_.clock());
    const bool expect_failure = choice.outcome == SaveOutcome::failed;
    expected_errors_ = expect_failure ? 1 : 0;
    {
        std::optional<AsOrdinaryUser> ordinary;
        if (choice.answer == SaveAnswer::read_only_folder) ordinary.emplace();
        std::optional<FullDisk> full;
        if (full_disk_bytes) full.emplace(*full_disk_bytes);
        frame();
    }
    const bool failed = dialogs_.errors.size() > errors_seen_;
    // The dialog starts beside the picture, proposing its name as a PNG.
    const fs::path picture = fs::u8path(app_.document()->picture_path());
    EXPECT_EQ(dialogs_.save_requests.back().start_folder, picture.parent_path().u8string());
    EXPECT_EQ(dialogs_.save_requests.back().proposed_name, picture.stem().u8string() + ".png");
    if (choice.outcome == SaveOutcome::either) expected_errors_ = failed ? 1 : 0;

    ++mix_[std::string("S ") + choice.name + (failed ? ": failed" : path.empty() ? ": cancelled" : ": saved")];
    const std::string status = app_.status_line.text_at(app_.clock());
    if (path.empty()) {
        EXPECT_EQ(status, status_before) << "a cancelled save changed the status line";
        return;
    }
    EXPECT_EQ(status.rfind(failed ? messages::not_saved_status : "saved ", 0), 0u) << "status line: " << status;
    const std::string report = failed ? dialogs_.errors.back().text : "";
    int named = 0;
    for (int i = 0; i < editor::ImageDocument::output_count; ++i) {
        const OutputBefore& file = before[static_cast<std::size_t>(i)];
        if (failed && report.find(file.name) != std::string::npos) {
            ++named;
            expect_unchanged(file, "named in the failure message");
        } else {
            expect_whole_output(file.name, i);
            const int side = app_.document()->target_size() << i;
            if (side <= largest_output_to_load) {
                saved_outputs_[file.name] = side;
            } else {
                saved_outputs_.erase(file.name);
            }
        }
    }
    if (failed) {
        EXPECT_GT(named, 0) << "the failure message names no file: " << report;
    }
    if (chosen_file_before) {
        EXPECT_TRUE(bytes_if_file(path) == chosen_file_before) << "the chosen file itself was changed: " << path;
    }
    // No temporary file is left beside the outputs.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::u8path(path).parent_path(), error)) {
        EXPECT_NE(entry.path().filename().u8string().rfind(".tessora-", 0), 0u) << "left behind: " << entry.path();
    }
}

// The file holds output `index` of the current outputs, whole.
void Session::expect_whole_output(const std::string& name, int index) {
    const core::FreeImageBitmap saved(FreeImage_Load(FIF_PNG, name.c_str(), 0));
    ASSERT_TRUE(saved) << name << " does not decode: written in part, or not at all";
    const unsigned size = static_cast<unsigned>(app_.document()->target_size()) << index;
    EXPECT_EQ(FreeImage_GetWidth(saved.get()), size) << name;
    EXPECT_EQ(FreeImage_GetHeight(saved.get()), size) << name;
    FIBITMAP* output = app_.document()->pixelation().output(index);
    ASSERT_EQ(FreeImage_GetBPP(saved.get()), FreeImage_GetBPP(output)) << name;
    const unsigned row_bytes = FreeImage_GetWidth(output) * FreeImage_GetBPP(output) / 8;
    for (unsigned y = 0; y < FreeImage_GetHeight(output); ++y) {
        ASSERT_EQ(0, std::memcmp(FreeImage_GetScanLine(output, static_cast<int>(y)),
                                 FreeImage_GetScanLine(saved.get(), static_cast<int>(y)), row_bytes))
            << name << ": stored row " << y << " differs from output " << index;
    }
    // Indexed: the same colours and see-through entries behind the indices.
    const int entries = app_.document()->pixelation().palette_entries();
    if (FreeImage_GetBPP(output) != 8 || entries == 0) return;
    const auto alpha = [](FIBITMAP* bitmap, int entry) {
        const int count = static_cast<int>(FreeImage_GetTransparencyCount(bitmap));
        return entry < count ? FreeImage_GetTransparencyTable(bitmap)[entry] : BYTE{255};
    };
    const RGBQUAD* want = FreeImage_GetPalette(output);
    const RGBQUAD* got = FreeImage_GetPalette(saved.get());
    for (int i = 0; i < entries; ++i) {
        EXPECT_TRUE(want[i].rgbRed == got[i].rgbRed && want[i].rgbGreen == got[i].rgbGreen &&
                    want[i].rgbBlue == got[i].rgbBlue && alpha(output, i) == alpha(saved.get(), i))
            << name << ": palette entry " << i << " of " << entries;
    }
}

void Session::expect_unchanged(const OutputBefore& before, const char* why) {
    const std::optional<Bytes> now = bytes_if_file(before.name);
    if (!before.bytes) {
        EXPECT_FALSE(now) << before.name << " (" << why << ") was created";
    } else {
        EXPECT_TRUE(now == before.bytes) << before.name << " (" << why
                                         << ") was changed or truncated: " << before.bytes->size() << " bytes before, "
                                         << (now ? std::to_string(now->size()) : std::string("no file")) << " now";
    }
}

// --- After every command -------------------------------------------------------

void Session::check_invariants() {
    EXPECT_FALSE(app_.quit) << "the program ended";
    // Every scripted answer was asked for (an unexpected dialog fails in ScriptedDialogs).
    EXPECT_TRUE(dialogs_.open_answers.empty()) << "the open dialog was not shown";
    EXPECT_TRUE(dialogs_.save_answers.empty()) << "the save dialog was not shown";
    EXPECT_TRUE(dialogs_.yes_no_answers.empty()) << "the replace question was not asked";
    dialogs_.open_answers.clear();
    dialogs_.save_answers.clear();
    dialogs_.yes_no_answers.clear();

    EXPECT_EQ(dialogs_.errors.size() - errors_seen_, expected_errors_) << "messages shown";
    for (std::size_t i = errors_seen_; i < dialogs_.errors.size(); ++i) {
        EXPECT_FALSE(dialogs_.errors[i].text.empty()) << "an empty message";
        EXPECT_FALSE(dialogs_.errors[i].caption.empty()) << "a message without caption";
    }
    errors_seen_ = dialogs_.errors.size();
    expected_errors_ = 0;

    // The palette and dithering chosen so far, for the document too.
    EXPECT_TRUE(app_.palettes.palette() == palettes_.palette()) << "the chosen palette";
    EXPECT_EQ(app_.palettes.dither(), palettes_.dither()) << "the chosen dithering";

    ASSERT_EQ(app_.document(), document_) << "the document was replaced or dropped";
    if (!document_) return;
    const editor::ImageDocument& document = *document_;
    const core::Pixelation& pixelation = document.pixelation();
    EXPECT_TRUE(pixelation.fits(document.selection()))
        << "selection " << describe(document.selection()) << " in a " << pixelation.picture_width() << " x "
        << pixelation.picture_height() << " picture";
    const int target = document.target_size();
    EXPECT_TRUE(is_power_of_two(target) && target >= core::Pixelation::min_target_size &&
                target <= core::Pixelation::max_target_size)
        << "target size " << target;
    EXPECT_GE(document.zoom(), editor::ImageDocument::min_zoom);
    EXPECT_LE(document.zoom(), editor::ImageDocument::max_zoom);
    for (int i = 0; i < editor::ImageDocument::output_count; ++i) {
        FIBITMAP* output = pixelation.output(i);
        ASSERT_NE(output, nullptr) << "output " << i;
        EXPECT_EQ(FreeImage_GetWidth(output), static_cast<unsigned>(target << i)) << "output " << i;
        EXPECT_EQ(FreeImage_GetHeight(output), static_cast<unsigned>(target << i)) << "output " << i;
    }
    // What the screen shows is the current output 0.
    EXPECT_EQ(app_.editor_view()->output_image().pixels().width(), target);
    EXPECT_EQ(app_.editor_view()->output_image().pixels().height(), target);
    EXPECT_TRUE(pixelation.palette() == palettes_.palette()) << "the document's palette";
    EXPECT_EQ(pixelation.dither(), palettes_.dither()) << "the document's dithering";
    EXPECT_EQ(pixelation.palette_entries() > 0, pixelation.palette().has_value());
}

void Session::check_and_print_mix(int count) {
    const auto reached = [this](const std::string& prefix) {
        const auto found = mix_.lower_bound(prefix);
        return found != mix_.end() && found->first.rfind(prefix, 0) == 0;
    };
    for (const PictureFile& file : good_pictures_) {
        EXPECT_TRUE(reached("L " + short_name(file.path) + ": loaded")) << file.path;
    }
    for (const PictureFile& file : hostile_pictures_) {
        EXPECT_TRUE(reached("L " + short_name(file.path) + ": refused")) << file.path;
    }
    EXPECT_TRUE(reached("L an earlier output: loaded"));
    for (const SaveChoice& choice : usable_save_choices_) {
        EXPECT_TRUE(reached(std::string("S ") + choice.name)) << choice.name;
    }
    std::cout << "[ session  ] seed " << seed_ << ", " << count << " commands:";
    for (const auto& [what, times] : mix_) std::cout << "\n[ session  ]   " << times << " x " << what;
    std::cout << std::endl;
}

std::uint32_t session_seed() {
    const char* chosen = std::getenv("TESSORA_SESSION_SEED");
    return chosen != nullptr ? static_cast<std::uint32_t>(std::strtoul(chosen, nullptr, 10)) : default_seed;
}

TEST(ScriptedSession, TenThousandCommandsKeepTheProgramConsistent) {
    Session session(session_seed());
    session.run(session_length);
}

}  // namespace
