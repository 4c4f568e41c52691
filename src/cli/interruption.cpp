#include "cli/interruption.h"

#include <atomic>
#include <csignal>

namespace cli {

namespace {

// Lock-free, so the handler may write it.
std::atomic<int> caught_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

constexpr int shell_signal_base = 128;

#ifdef _WIN32
const int caught_signals[] = {SIGINT};
#else
const int caught_signals[] = {SIGINT, SIGTERM, SIGHUP};
#endif

extern "C" void note_signal(int number) {
    int none = 0;
    caught_signal.compare_exchange_strong(none, number);
    // The next one ends the process as it would have without us.
    std::signal(number, SIG_DFL);
}

}  // namespace

Interruption::Interruption() {
    caught_signal = 0;
    for (const int number : caught_signals) std::signal(number, note_signal);
}

Interruption::~Interruption() {
    for (const int number : caught_signals) std::signal(number, SIG_DFL);
}

int Interruption::signal() { return caught_signal.load(); }

int Interruption::exit_code() { return shell_signal_base + signal(); }

}  // namespace cli
