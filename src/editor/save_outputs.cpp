// S: the five outputs as PNG files named after one chosen path.

#include <string>

#include "core/output_files.h"
#include "dialogs/dialogs.h"
#include "editor/image_document.h"
#include "messages/messages.h"

bool ImageDocument::save_outputs() {
    const std::string path = dialogs().save_file();
    if (path.empty()) return false;
    const auto saved = core::save_outputs(*pixelation_, path);
    if (!saved) dialogs().show_error(messages::save_failure_text(saved.error()), messages::save_failed_caption);
    return saved.ok();
}
