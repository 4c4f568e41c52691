#include "app/save_with_dialog.h"

#include <string>
#include <vector>

#include "core/files/output_files.h"
#include "dialogs/dialogs.h"
#include "gfx/busy_cursor.h"
#include "messages/messages.h"

namespace app {

SaveResult save_with_dialog(const editor::ImageDocument& document) {
    SaveResult result;
    result.chosen_path = dialogs::dialogs().save_file(document.picture_folder(), document.proposed_output_name());
    if (result.chosen_path.empty()) return result;
    // The dialog only knows the chosen name, which is never written itself:
    // the question is about the files that would be replaced. No writes nothing.
    const std::vector<std::string> existing = core::existing_output_files(result.chosen_path);
    if (!existing.empty() && !dialogs::dialogs().ask_yes_no(messages::replace_outputs_question(existing),
                                                            messages::replace_outputs_caption)) {
        return result;
    }

    const auto saved = [&] {
        const gfx::BusyCursor busy;
        return document.save_outputs(result.chosen_path);
    }();
    if (saved) {
        result.outcome = SaveResult::Outcome::saved;
        dialogs::dialogs().offer_saved(core::output_file_names(result.chosen_path));
    } else {
        result.outcome = SaveResult::Outcome::failed;
        dialogs::dialogs().show_error(messages::save_failure_text(saved.error()), messages::save_failed_caption);
    }
    return result;
}

}  // namespace app
