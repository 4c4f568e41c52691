#pragma once

// What the text palette formats share: lines and numbers.

#include <string_view>
#include <vector>

namespace core {

// The lines of a text, without their "\n" or "\r\n"; a UTF-8 byte order mark
// at the start is dropped.
std::vector<std::string_view> text_lines(std::string_view text);
// Without leading and trailing spaces and tabs.
std::string_view trimmed(std::string_view text);
// The words of a line, split at spaces and tabs.
std::vector<std::string_view> words(std::string_view line);
// A whole decimal number 0..255, or -1.
int channel_value(std::string_view word);

}  // namespace core
