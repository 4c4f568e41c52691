#include "app/run_beside.h"

#include <utility>

namespace app {

std::future<bool> run_beside(std::function<bool()> work) { return std::async(std::launch::async, std::move(work)); }

}  // namespace app
