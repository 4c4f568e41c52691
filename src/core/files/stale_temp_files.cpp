// Temporary files named after their process: what a killed process left is
// recognised, and removed by the next one that writes into the folder.

#include "core/files/stale_temp_files.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

namespace core {

namespace {

namespace fs = std::filesystem;

constexpr const char* temp_name_start = ".tessora-";

// The process id in "<start><pid>-<random>", or 0 when the name is not one of ours.
pid_t owner_of(const std::string& name) {
    const std::string start = temp_name_start;
    if (name.compare(0, start.size(), start) != 0) return 0;
    const std::size_t dash = name.find('-', start.size());
    if (dash == std::string::npos || dash == start.size()) return 0;
    pid_t pid = 0;
    for (std::size_t i = start.size(); i < dash; ++i) {
        const char c = name[i];
        if (c < '0' || c > '9' || pid > 99999999) return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// ESRCH is the only sure answer: a process we may not signal still runs.
bool process_is_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string temp_name_prefix_of_this_process() { return temp_name_start + std::to_string(::getpid()) + "-"; }

void remove_stale_temp_files(const std::string& folder) {
    static std::mutex lock;
    static std::set<std::string> swept;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (!swept.insert(folder).second) return;
    }
    std::error_code error;
    fs::directory_iterator entries(folder.empty() ? fs::path(".") : fs::u8path(folder), error);
    if (error) return;
    for (const fs::directory_entry& entry : entries) {
        const pid_t owner = owner_of(entry.path().filename().u8string());
        if (owner <= 0 || owner == ::getpid() || !process_is_gone(owner)) continue;
        std::error_code ignored;
        if (entry.is_regular_file(ignored)) fs::remove(entry.path(), ignored);
    }
}

}  // namespace core
