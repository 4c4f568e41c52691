#include <string>
#include <vector>

#include "app/application.h"
#include "app/failure_report.h"
#include "core/huge_pages.h"
#include "gfx/graphics_error.h"

namespace {
constexpr int exit_after_failure = -1;
}

int main(int argc, char** argv) {
    core::use_huge_pages_for_big_buffers();
    try {
        return application_entry(std::vector<std::string>(argv, argv + argc));
    } catch (const gfx::GraphicsError& error) {
        // The libraries themselves could not start (no display, no OpenGL):
        // report it the same way instead of aborting.
        report_failure(error.what());
        return exit_after_failure;
    }
}
