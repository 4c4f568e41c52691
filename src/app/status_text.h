#pragma once

#include <functional>
#include <string>

namespace app {

// The status line after saving under `chosen_path`, as wide as `max_width` at
// most when drawn: a name too long for it loses characters from its middle
// ("IMG_2024...0612_1.png"). `text_width` measures a text as it will be drawn.
std::string saved_status_text(const std::string& chosen_path, int max_width,
                              const std::function<int(const std::string&)>& text_width);
// The status line while the picture at `path` loads, `percent` of it
// decoded, its name shortened in the same way.
std::string loading_status_text(const std::string& path, int percent, int max_width,
                                const std::function<int(const std::string&)>& text_width);

}  // namespace app
