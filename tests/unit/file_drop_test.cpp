// A file dropped on the window opens as if chosen with L.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application.h"
#include "app/input_state.h"
#include "command_test_support.h"
#include "gfx/input.h"
#include "messages/messages.h"

namespace {

using command_test::ScratchFolder;
using command_test::ScriptedDialogs;

// The test compares the whole dialog log, so this must equal the logged entry exactly: the prefix,
// the question, the separator and the caption.
const std::string replace_question =
    std::string("ask_yes_no: ") + messages::replace_question + " | " + messages::replace_caption;

TEST(FileDrop, OpensLikeTheLoadCommand) {
    ScratchFolder folder;
    command_test::write_test_picture(folder.file("dropped.png"), 120, 90);
    // The name ends in .png but the content is five letters, so the failure comes from reading the
    // bytes and not from the extension.
    test_files::write_bytes(folder.file("notes.png"), {'n', 'o', 't', 'e', 's'});

    struct Row {
        const char* name;
        bool picture_loaded;
        bool answer;  // to the replace question, when it is asked
        const char* dropped;
        // The exact log expected, in order. An empty list also proves that nothing was asked.
        std::vector<std::string> dialogs;
        bool dropped_file_open;
    };
    const Row rows[] = {
        {"nothing loaded", false, true, "dropped.png", {}, true},
        {"loaded, Yes", true, true, "dropped.png", {replace_question}, true},
        {"loaded, No", true, false, "dropped.png", {replace_question}, false},
        {"not a picture", false, true, "notes.png", {"show_error"}, false},
        {"not a picture over a loaded one", true, true, "notes.png", {replace_question, "show_error"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, so neither log entries nor unused answers carry over.
        ScriptedDialogs dialog;
        app::Application app;
        if (row.picture_loaded) app.set_document(command_test::load_test_document(folder, 60, 40, "first.png"));
        // Null when the row starts with nothing loaded. Comparing against it later covers both
        // failures: null must stay null, and a loaded document must stay the same object.
        const editor::ImageDocument* before = app.document();
        // Queued only for rows that expect the question. "loaded, No" queues false, and the first
        // picture has to survive.
        if (row.picture_loaded) dialog.yes_no_answers.push_back(row.answer);

        // Through the input layer as the window delivers it.
        app::InputState input;
        gfx::InputSignal drops;
        const gfx::Slot slot = drops.connect([&input](const gfx::InputEvent& event) { input.on_file_drop(event); });
        gfx::InputEvent event;
        event.file_path = folder.file(row.dropped);
        drops.emit(event);
        app.update(input);

        EXPECT_EQ(dialog.log, row.dialogs);
        if (row.dropped_file_open) {
            // Stops here on null, since the next line dereferences the document.
            ASSERT_NE(app.document(), nullptr);
            EXPECT_EQ(app.document()->picture_path(), folder.file("dropped.png"));
        } else {
            EXPECT_EQ(app.document(), before);
        }
        // The drop is the frame's alone.
        input.begin_frame();
        EXPECT_TRUE(input.dropped_file.empty());
    }
}

}  // namespace
