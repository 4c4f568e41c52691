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

}  // namespace

std::string saved_status_text(const std::string& chosen_path, int max_width,
                              const std::function<int(const std::string&)>& text_width) {
    const std::string base = base::without_extension(base::file_name(chosen_path));
    std::string text = messages::saved_status(base);
    // Keep the same number of characters from both ends, fewer each round,
    // until the line fits; one of each is as short as it gets. The first
    // round already leaves the name shorter than it was.
    const std::size_t count = character_count(base);
    const std::size_t most_kept = count > 2 * 2 ? (count - 4) / 2 : 0;
    for (std::size_t kept = most_kept; text_width(text) > max_width && kept >= 1; --kept) {
        text = messages::saved_status(first_characters(base, kept) + elision_mark + last_characters(base, kept));
    }
    return text;
}

}  // namespace app
