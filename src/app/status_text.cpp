#include "app/status_text.h"

#include "base/paths.h"
#include "messages/messages.h"

namespace app {

namespace {

constexpr const char* elision_mark = "...";

bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `count` characters (not bytes) of `text`, never cutting one in two.
std::string first_characters(const std::string& text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t seen = 0; end < text.size() && seen < count; ++seen) {
        ++end;
        while (end < text.size() && is_utf8_continuation(text[end])) ++end;
    }
    return text.substr(0, end);
}

// The last `count` characters of `text`.
std::string last_characters(const std::string& text, std::size_t count) {
    std::size_t start = text.size();
    for (std::size_t seen = 0; start > 0 && seen < count; ++seen) {
        --start;
        while (start > 0 && is_utf8_continuation(text[start])) --start;
    }
    return text.substr(start);
}

std::size_t character_count(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        if (!is_utf8_continuation(c)) ++count;
    }
    return count;
}

// `line(name)` as wide as `max_width` at most: a name too long for it loses
// characters from its middle.
std::string fitted_line(const std::string& name, const std::function<std::string(const std::string&)>& line,
                        int max_width, const std::function<int(const std::string&)>& text_width) {
    std::string text = line(name);
    // Keep the same number of characters from both ends, fewer each round,
    // until the line fits; one of each is as short as it gets. The first
    // round already leaves the name shorter than it was.
    const std::size_t count = character_count(name);
    const std::size_t most_kept = count > 2 * 2 ? (count - 4) / 2 : 0;
    for (std::size_t kept = most_kept; text_width(text) > max_width && kept >= 1; --kept) {
        text = line(first_characters(name, kept) + elision_mark + last_characters(name, kept));
    }
    return text;
}

}  // namespace

std::string saved_status_text(const std::string& chosen_path, int max_width,
                              const std::function<int(const std::string&)>& text_width) {
    return fitted_line(base::without_extension(base::file_name(chosen_path)), messages::saved_status, max_width,
                       text_width);
}

std::string loading_status_text(const std::string& path, int percent, int max_width,
                                const std::function<int(const std::string&)>& text_width) {
    return fitted_line(
        base::file_name(path), [percent](const std::string& name) { return messages::loading_status(name, percent); },
        max_width, text_width);
}

}  // namespace app
