#pragma once

#include <functional>
#include <future>

namespace app {

// Runs `work` on a thread of its own, beside the frame loop; in the browser,
// which gives the program no threads, at once on this one, so that the future
// is ready when it comes back.
std::future<bool> run_beside(std::function<bool()> work);

}  // namespace app
