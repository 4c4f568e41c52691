#pragma once

#include <chrono>
#include <string>

namespace app {

// Where the status line is drawn: bottom right, beside the help text and
// below the palette; its text is kept within the window's right edge.
inline constexpr float status_line_left = 480.0f;
inline constexpr float status_line_baseline = 580.0f;
inline constexpr int status_line_width = 310;

// One line of feedback that goes away by itself a few seconds after it was
// shown. Time is passed in, so that tests decide what "now" is.
class StatusLine {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds shown_for{4000};

    // Shows `text` from `now` on, in place of what was shown before.
    void show(std::string text, Clock::time_point now);
    // The text to draw at `now`: empty before anything was shown and once
    // shown_for has passed.
    std::string text_at(Clock::time_point now) const;

private:
    std::string text_;
    Clock::time_point shown_at_{};
};

}  // namespace app
