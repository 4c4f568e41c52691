#pragma once

#include <string>

namespace app {

// Tells the user about a graphics failure that ends the program, and waits
// until they have seen it: on the terminal when there is one (any key closes
// it), otherwise in a message box titled "Console".
// `advice`, when not "", is one more line after the message.
void report_failure(const std::string& message, const std::string& advice = "");

}  // namespace app
