#pragma once

#include <memory>

namespace gfx {

// Shows the system's busy cursor over the program's windows for as long as it
// lives, then the arrow again. Does nothing without a display.
class BusyCursor {
public:
    // The cursor changes at once, before the caller's work starts.
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace gfx
