#include "app/status_line.h"

#include <utility>

namespace app {

void StatusLine::show(std::string text, Clock::time_point now) {
    text_ = std::move(text);
    shown_at_ = now;
}

std::string StatusLine::text_at(Clock::time_point now) const {
    if (text_.empty() || now - shown_at_ >= shown_for || now < shown_at_) return "";
    return text_;
}

}  // namespace app
