// The browser's twin of run_beside.cpp: the page's program has no threads, so
// the work runs before the call returns.

#include "app/run_beside.h"

#include <exception>

namespace app {

std::future<bool> run_beside(std::function<bool()> work) {
    std::promise<bool> done;
    try {
        done.set_value(work());
    } catch (...) {
        done.set_exception(std::current_exception());
    }
    return done.get_future();
}

}  // namespace app
