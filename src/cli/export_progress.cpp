#include "cli/export_progress.h"

#include <filesystem>

#include "messages/command_line_messages.h"

namespace cli {

namespace {

// Back to the line's start, then erase to its end (VT100, which every
// terminal emulator understands).
constexpr const char* rewrite_line = "\r\x1b[K";

}  // namespace

void StreamProgress::started(int number, int total, const std::string& picture) {
    if (!terminal_) return;
    line_ =
        messages::command_line::progress_line(number, total, std::filesystem::u8path(picture).filename().u8string());
    out_ << rewrite_line << line_ << std::flush;
    line_shown_ = true;
}

void StreamProgress::failed(const std::string& picture, const std::string& reason) {
    clear_line();
    out_ << messages::command_line::picture_failed(picture, reason);
    // The failure stays above; the progress line goes on below it.
    if (terminal_ && !line_.empty()) {
        out_ << line_;
        line_shown_ = true;
    }
    out_ << std::flush;
}

void StreamProgress::finished(int exported, int failed, int replaced_files) {
    if (!terminal_) {
        // Replacing files is never silent, even in a script's log.
        if (replaced_files > 0) out_ << messages::command_line::replaced_line(replaced_files) << std::flush;
        return;
    }
    clear_line();
    out_ << messages::command_line::summary(exported, failed, replaced_files) << std::flush;
}

void StreamProgress::clear_line() {
    if (line_shown_) out_ << rewrite_line;
    line_shown_ = false;
}

}  // namespace cli
