#pragma once

namespace cli {

// While one exists, SIGINT, SIGTERM and SIGHUP (Ctrl+C, kill, a closed
// terminal) do not end the process: they are noted, so that an export stops
// starting pictures, lets the ones in flight tidy up their temporary files and
// ends with 128 + the signal's number. A second signal ends the process as
// usual. On Windows only Ctrl+C (SIGINT) is caught.
class Interruption {
public:
    Interruption();
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    // The signal that arrived first, or 0.
    static int signal();
    static bool requested() { return signal() != 0; }
    // The exit code for an export the signal ended: 128 + its number.
    static int exit_code();
};

}  // namespace cli
