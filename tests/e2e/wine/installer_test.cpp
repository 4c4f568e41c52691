// The Windows installer (dist/tessora-VERSION-setup.exe, made by make windows)
// under wine in Xvfb, in a wine prefix made for these tests: a silent install
// for the current user and one for all users, the installed program, its
// registry entries, and a silent uninstall that leaves nothing of ours behind.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/files/output_files.h"
#include "core/picture/load_picture.h"
#include "core/pixelation.h"
#include "fixture.h"
#include "wine_tools.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// wineboot of a fresh prefix takes half a minute to a minute on a busy machine.
constexpr Milliseconds prefix_timeout(300000);
constexpr Milliseconds wine_timeout(120000);
constexpr Milliseconds wineserver_timeout(60000);
constexpr Milliseconds window_timeout(60000);
constexpr Milliseconds screen_timeout(20000);
constexpr Milliseconds exit_timeout(20000);
// The start screen's logo box (right and bottom exclusive) and how much of it
// the logo covers at least.
constexpr int logo_left = 200;
constexpr int logo_top = 100;
constexpr int logo_right = 600;
constexpr int logo_bottom = 500;
constexpr int logo_min_pixels = 10000;
constexpr int photo_width = 240;
constexpr int photo_height = 160;
constexpr int export_size = 16;
constexpr int bytes_per_kib = 1024;

const std::string uninstall_key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\tessora";
const std::string application_key = "Software\\Classes\\Applications\\tessora.exe";
const std::string prog_id = "tessora.picture";
const std::vector<std::string> picture_types{".png", ".jpg", ".jpeg", ".tga", ".targa", ".pcx"};

std::string setup_file() {
    return environment_or("TESSORA_WIN64_SETUP",
                          std::string(TESSORA_SOURCE_DIR) + "/dist/tessora-" TESSORA_VERSION "-setup.exe");
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool mentions_us(const std::string& text) { return lower(text).find("tessora") != std::string::npos; }

// A command line as Windows splits it: words, or runs in double quotes.
std::vector<std::string> split_command(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool in_word = false;
    for (const char c : command) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (c == ' ' && !quoted) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

// Keys (below the queried one's root, e.g. "Software\Classes\.png") with
// their values by name, as `reg query KEY /s` lists them.
using RegistryTree = std::map<std::string, std::map<std::string, std::string>>;

RegistryTree parse_reg_query(const std::string& output) {
    RegistryTree tree;
    std::istringstream lines(output);
    std::string line;
    std::string key;
    const std::string indent = "    ";
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("HKEY_", 0) == 0) {
            key = line.substr(std::min(line.find('\\') + 1, line.size()));
            tree[key];
        } else if (line.rfind(indent, 0) == 0) {
            // "    NAME    REG_TYPE    VALUE"
            const std::size_t type_at = line.find(indent + "REG_", indent.size());
            if (type_at == std::string::npos) continue;
            const std::string name = line.substr(indent.size(), type_at - indent.size());
            const std::size_t value_at = line.find(indent, type_at + indent.size());
            tree[key][name] = value_at == std::string::npos ? "" : line.substr(value_at + indent.size());
        }
    }
    return tree;
}

// The set of files below `root`, relative to it.
std::set<std::string> files_below(const fs::path& root) {
    std::set<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied);
         it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_regular_file() || it->is_symlink()) files.insert(fs::relative(it->path(), root).generic_string());
    }
    return files;
}

// How each silent install is asked for, and where that mode writes.
struct InstallMode {
    std::vector<std::string> flags;
    std::string root;        // the registry root our keys go under
    std::string other_root;  // the one that must hold none of them
};

const InstallMode per_user{{"/S"}, "HKCU", "HKLM"};
const InstallMode all_users{{"/S", "/AllUsers"}, "HKLM", "HKCU"};

class Installer : public TessoraTest {
public:
    // One prefix for the suite: each test installs and uninstalls again.
    static void SetUpTestSuite() {
        if (!fs::is_regular_file(setup_file())) return;  // every test skips itself
        prefix_ = std::make_unique<TempDir>();
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
        for (const std::string& entry : wine_variables()) environment.push_back(entry);
        const ToolResult made = run_tool({"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "sh", "-c",
                                          "wineboot -i; status=$?; wineserver -w; exit $status"},
                                         environment, prefix_timeout);
        prefix_made_ = made.exit_code == 0;
        prefix_log_ = made.output;
    }
    static void TearDownTestSuite() { prefix_.reset(); }

protected:
    void SetUp() override {
        if (!fs::is_regular_file(setup_file())) {
            GTEST_SKIP() << "no " << setup_file() << ": run make windows first";
        }
        TessoraTest::SetUp();
        // Kept: the desktop goes in TessoraTest::TearDown, before the last wineserver stop.
        environment_ = desktop().environment();
        set_up_ = true;
        ASSERT_TRUE(prefix_made_) << "wineboot failed:\n" << prefix_log_;
        // A wineserver keeps the X display of its first program: every test
        // has its own display, so every test has its own wineserver.
        stop_wineserver();
    }
    void TearDown() override {
        TessoraTest::TearDown();
        if (set_up_ && prefix_made_) stop_wineserver();
    }

    // The program comes from the installer, into the prefix.
    void install_program() override {}
    std::vector<std::string> program_command() const override { return command_; }
    std::vector<std::string> extra_environment() const override { return wine_variables(); }

    static std::string prefix() { return prefix_->path(); }
    static std::vector<std::string> wine_variables() {
        // No Mono or Gecko installers; no menu entries on the machine running the tests.
        return {"WINEPREFIX=" + prefix(), "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d",
                "WINEARCH=win64"};
    }

    void stop_wineserver() const {
        run_tool({"wineserver", "-k"}, environment_, wineserver_timeout);
        run_tool({"wineserver", "-w"}, environment_, wineserver_timeout);
    }

    // Runs a wine command on the test's display until it ends; with
    // Everything::waited, until wine has finished everything it started too
    // (an uninstaller runs a copy of itself) and its registry is written out.
    enum class Everything { not_waited, waited };
    ToolResult run_wine(const std::vector<std::string>& arguments, Everything wait = Everything::not_waited) const {
        std::vector<std::string> command{"wine"};
        if (wait == Everything::waited) {
            command = {"sh", "-c", "wine \"$@\"; status=$?; wineserver -w; exit $status", "wine"};
        }
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run_tool(command, environment_, wine_timeout);
    }

    // The key and everything below it, or nothing when the key is missing.
    std::optional<RegistryTree> registry_tree(const std::string& root, const std::string& key) const {
        const ToolResult result = run_wine({"reg", "query", root + "\\" + key, "/s"});
        if (result.exit_code != 0) return std::nullopt;
        return parse_reg_query(result.output);
    }

    // The Linux path of a folder on wine's drive C:.
    static fs::path linux_path(const std::string& windows_folder) {
        std::string path = windows_folder;
        if (lower(path.substr(0, 2)) == "c:") path = path.substr(2);
        std::replace(path.begin(), path.end(), '\\', '/');
        return fs::path(prefix()) / "drive_c" / fs::path(path).relative_path();
    }

    // The five files this Linux build's core writes for the picture, whole, at `size`.
    std::vector<std::string> expected_files(const std::string& picture, int size) const {
        const std::string folder = temp().file("expected");
        fs::create_directories(folder);
        auto loaded = core::load_picture(picture, nullptr);
        EXPECT_TRUE(loaded.ok()) << picture;
        if (!loaded.ok()) return {};
        core::Pixelation pixelation(std::move(loaded.value().bitmap));
        EXPECT_TRUE(pixelation.set_target_size(size));
        EXPECT_TRUE(core::save_outputs(pixelation, folder + "/sprite.png").ok());
        std::vector<std::string> contents;
        for (int i = 0; i < core::Pixelation::output_count; ++i) {
            contents.push_back(file_bytes(core::output_file_name(folder + "/sprite", i)));
        }
        return contents;
    }

    // Installs silently in `mode`; returns the install folder (Windows path)
    // from the uninstall entry, "" (and a failure) when that fails.
    std::string install(const InstallMode& mode) {
        std::vector<std::string> arguments{setup_file()};
        arguments.insert(arguments.end(), mode.flags.begin(), mode.flags.end());
        const ToolResult installed = run_wine(arguments);
        EXPECT_EQ(installed.exit_code, 0) << installed.output;
        std::optional<RegistryTree> entry = registry_tree(mode.root, uninstall_key);
        if (!entry) {
            ADD_FAILURE() << "no uninstall entry under " << mode.root;
            return "";
        }
        return (*entry)[uninstall_key]["InstallLocation"];
    }

    // The entries that make the program one of "Open with"'s choices for
    // each picture type, without taking over any type's default.
    void expect_open_with_entries(const std::string& root, const std::string& exe) const {
        const std::string open_command = "\"" + exe + "\" \"%1\"";
        std::optional<RegistryTree> application = registry_tree(root, application_key);
        ASSERT_TRUE(application.has_value()) << "no " << root << "\\" << application_key;
        EXPECT_EQ((*application)[application_key + "\\shell\\open\\command"]["(Default)"], open_command);
        std::optional<RegistryTree> id = registry_tree(root, "Software\\Classes\\" + prog_id);
        ASSERT_TRUE(id.has_value()) << "no ProgID " << prog_id;
        EXPECT_EQ((*id)["Software\\Classes\\" + prog_id + "\\shell\\open\\command"]["(Default)"], open_command);
        for (const std::string& type : picture_types) {
            SCOPED_TRACE(type);
            EXPECT_EQ((*application)[application_key + "\\SupportedTypes"].count(type), 1u);
            const std::string type_key = "Software\\Classes\\" + type;
            std::optional<RegistryTree> entries = registry_tree(root, type_key);
            ASSERT_TRUE(entries.has_value());
            EXPECT_EQ((*entries)[type_key + "\\OpenWithProgids"].count(prog_id), 1u);
            EXPECT_EQ(entries->count(type_key + "\\OpenWithList\\tessora.exe"), 1u);
            EXPECT_FALSE(mentions_us((*entries)[type_key]["(Default)"])) << "the type's default is taken over";
        }
    }

    // The uninstall entry Apps & features shows.
    void expect_uninstall_entry(const std::string& root, const std::string& folder) const {
        std::optional<RegistryTree> tree = registry_tree(root, uninstall_key);
        ASSERT_TRUE(tree.has_value());
        std::map<std::string, std::string>& entry = (*tree)[uninstall_key];
        EXPECT_EQ(entry["DisplayName"], "tessora");
        EXPECT_EQ(entry["DisplayVersion"], TESSORA_VERSION);
        EXPECT_EQ(entry["Publisher"], "tessora developers");
        EXPECT_EQ(entry["DisplayIcon"], folder + "\\tessora.exe,0");
        EXPECT_EQ(split_command(entry["QuietUninstallString"]).at(0), folder + "\\uninstall.exe");
        // In KiB: within one KiB per file of what the folder holds.
        std::uintmax_t bytes = 0;
        std::size_t files = 0;
        for (const auto& file : fs::recursive_directory_iterator(linux_path(folder))) {
            if (file.is_regular_file()) bytes += file.file_size(), ++files;
        }
        const long estimated = std::strtol(entry["EstimatedSize"].c_str(), nullptr, 0);
        EXPECT_NEAR(static_cast<double>(estimated), static_cast<double>(bytes) / bytes_per_kib,
                    static_cast<double>(files))
            << "EstimatedSize " << entry["EstimatedSize"] << " for " << bytes << " bytes";
    }

    // The folder holds the zip's files, byte for byte, and the uninstaller;
    // the one file elsewhere is the Start menu's shortcut to the program.
    void expect_installed_files(const std::string& folder, const std::set<std::string>& before) const {
        const fs::path installed = linux_path(folder);
        std::set<std::string> expected{"uninstall.exe"};
        for (const std::string& file : files_below(dist_folder())) {
            expected.insert(file);
            EXPECT_TRUE(file_bytes(installed / file) == file_bytes(fs::path(dist_folder()) / file)) << file;
        }
        EXPECT_EQ(files_below(installed), expected);
        const std::string installed_prefix = fs::relative(installed, fs::path(prefix()) / "drive_c").generic_string();
        std::vector<std::string> elsewhere;
        for (const std::string& file : files_below(fs::path(prefix()) / "drive_c")) {
            if (before.count(file) == 0 && file.rfind(installed_prefix + "/", 0) != 0) elsewhere.push_back(file);
        }
        ASSERT_EQ(elsewhere.size(), 1u) << "new files outside the install folder: "
                                        << testing::PrintToString(elsewhere);
        EXPECT_EQ(fs::path(elsewhere[0]).filename(), "tessora.lnk");
        EXPECT_NE(elsewhere[0].find("/Start Menu/Programs/"), std::string::npos) << elsewhere[0];
    }

    // Runs the uninstaller as Apps & features does, silently; then the restart
    // that lets Windows delete the uninstaller's copy of itself.
    void uninstall(const std::string& root) const {
        std::optional<RegistryTree> tree = registry_tree(root, uninstall_key);
        ASSERT_TRUE(tree.has_value());
        const std::vector<std::string> quiet = split_command((*tree)[uninstall_key]["QuietUninstallString"]);
        ASSERT_FALSE(quiet.empty());
        const ToolResult removed = run_wine(quiet, Everything::waited);
        EXPECT_EQ(removed.exit_code, 0) << removed.output;
        run_wine({"wineboot", "-r"}, Everything::waited);
    }

    // No file that the install added; none of our keys under `root`, and no
    // key or value anywhere in the registry that names the program.
    void expect_nothing_left(const std::string& root, const std::set<std::string>& before) const {
        std::vector<std::string> added;
        for (const std::string& file : files_below(fs::path(prefix()) / "drive_c")) {
            if (before.count(file) == 0) added.push_back(file);
        }
        EXPECT_TRUE(added.empty()) << "left behind: " << testing::PrintToString(added);
        EXPECT_FALSE(registry_tree(root, application_key).has_value());
        EXPECT_FALSE(registry_tree(root, "Software\\Classes\\" + prog_id).has_value());
        EXPECT_FALSE(registry_tree(root, uninstall_key).has_value());
        // Written out when wineserver ends, both roots with every type's keys.
        run_tool({"wineserver", "-w"}, environment_, wineserver_timeout);
        for (const char* hive : {"user.reg", "system.reg"}) {
            EXPECT_FALSE(mentions_us(file_bytes(fs::path(prefix()) / hive))) << hive << " still names tessora";
        }
    }

    // Without a window manager nothing gets the keyboard by itself.
    void press_in_program(const TessoraApp& app, const std::string& key) const {
        desktop().xdotool({"windowfocus", "--sync", std::to_string(app.window())});
        sleep_for(Milliseconds(200));
        desktop().key(key);
    }

    // What the next launch_program runs.
    std::vector<std::string> command_;

private:
    bool set_up_ = false;
    std::vector<std::string> environment_;  // the display's, with the wine variables
    static std::unique_ptr<TempDir> prefix_;
    static bool prefix_made_;
    static std::string prefix_log_;
};

std::unique_ptr<TempDir> Installer::prefix_;
bool Installer::prefix_made_ = false;
std::string Installer::prefix_log_;

TEST_F(Installer, PerUserInstallStartsOpensPicturesExportsAndUninstallsCleanly) {
    const std::set<std::string> before = files_below(fs::path(prefix()) / "drive_c");
    const std::string folder = install(per_user);
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(lower(folder).find("\\appdata\\local\\programs\\tessora"), std::string::npos) << folder;
    const std::string exe = folder + "\\tessora.exe";
    expect_installed_files(folder, before);
    expect_open_with_entries(per_user.root, exe);
    expect_uninstall_entry(per_user.root, folder);
    EXPECT_FALSE(registry_tree(per_user.other_root, uninstall_key).has_value());
    EXPECT_FALSE(registry_tree(per_user.other_root, application_key).has_value());

    // The Start menu's way: the program alone shows its start screen.
    command_ = {"wine", exe};
    TessoraApp* app = start_program();
    ASSERT_NE(app, nullptr);
    const RgbImage start = app->settled_screenshot();
    EXPECT_FALSE(shows_help_text(start)) << "the start screen shows the editor's help";
    int logo_pixels = 0;
    for (int y = logo_top; y < logo_bottom; ++y) {
        for (int x = logo_left; x < logo_right; ++x) logo_pixels += is_near(start.pixel(x, y), dark_grey, 10) ? 0 : 1;
    }
    EXPECT_GT(logo_pixels, logo_min_pixels) << "no logo on the start screen";
    press_in_program(*app, "Escape");
    EXPECT_EQ(app->wait_for_exit(exit_timeout), std::optional<int>(0));

    // "Open with": the registered command with a picture opens it in the editor.
    const std::string photo = write_block_photo("photo.png", FIF_PNG, photo_width, photo_height);
    std::string open_command = registry_tree(per_user.root, application_key)
                                   .value_or(RegistryTree{})[application_key + "\\shell\\open\\command"]["(Default)"];
    const std::size_t placeholder = open_command.find("%1");
    ASSERT_NE(placeholder, std::string::npos) << open_command;
    open_command.replace(placeholder, 2, windows_path(photo));
    command_ = split_command(open_command);
    command_.insert(command_.begin(), "wine");
    TessoraApp& opened = launch_program(prefix(), {}, temp().path());
    ASSERT_TRUE(opened.wait_for_window(window_timeout)) << "no window for " << open_command;
    EXPECT_TRUE(shows_help_text(opened.wait_for_screen(shows_help_text, screen_timeout)))
        << "no editor view with the picture from the \"Open with\" command";
    press_in_program(opened, "Escape");
    EXPECT_EQ(opened.wait_for_exit(exit_timeout), std::optional<int>(0));

    // The command line of the installed program writes the Linux build's files.
    fs::create_directories(temp().file("out"));
    const std::string base = temp().file("out/sprite");
    const ToolResult exported = run_wine(
        {exe, "export", "--size", std::to_string(export_size), "--output", windows_path(base), windows_path(photo)});
    EXPECT_EQ(exported.exit_code, 0) << exported.output;
    const std::vector<std::string> expected = expected_files(photo, export_size);
    for (int i = 0; i < core::Pixelation::output_count; ++i) {
        const std::string file = core::output_file_name(base, i);
        EXPECT_TRUE(file_bytes(file) == expected.at(static_cast<std::size_t>(i))) << "not the Linux build's " << file;
    }

    uninstall(per_user.root);
    expect_nothing_left(per_user.root, before);
}

TEST_F(Installer, AllUsersInstallGoesToProgramFilesAndUninstallsCleanly) {
    const std::set<std::string> before = files_below(fs::path(prefix()) / "drive_c");
    const std::string folder = install(all_users);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(lower(folder), "c:\\program files\\tessora");
    expect_installed_files(folder, before);
    expect_open_with_entries(all_users.root, folder + "\\tessora.exe");
    expect_uninstall_entry(all_users.root, folder);
    EXPECT_FALSE(registry_tree(all_users.other_root, uninstall_key).has_value());
    EXPECT_FALSE(registry_tree(all_users.other_root, application_key).has_value());

    uninstall(all_users.root);
    expect_nothing_left(all_users.root, before);
}

}  // namespace
}  // namespace e2e
