#pragma once

#include <string>

#include "editor/image_document.h"

namespace app {

// What one save came to, and the name chosen in the dialog.
struct SaveResult {
    enum class Outcome { cancelled, saved, failed };
    Outcome outcome = Outcome::cancelled;
    std::string chosen_path;
};

// S: asks for a name, starting in the picture's folder with its name as a
// PNG; when any of the five files named after it exists, asks whether to
// replace them (No: cancelled, nothing written); writes the files and shows
// what could not be written.
SaveResult save_with_dialog(const editor::ImageDocument& document);

}  // namespace app
