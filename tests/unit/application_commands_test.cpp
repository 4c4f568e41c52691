// Application::update: Escape, L and the order in which one frame's commands run.

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/application.h"
#include "app/input_state.h"
#include "command_test_support.h"
#include "document_test_support.h"

namespace {

using command_test::ScratchFolder;
using command_test::ScriptedDialogs;

constexpr int key_escape = 27;
constexpr int key_left = 37;
constexpr int key_right = 39;
constexpr int key_l = 76;
constexpr int key_s = 83;
constexpr int key_x = 88;
constexpr int key_keypad_multiply = 106;
constexpr int key_keypad_plus = 107;
constexpr int key_keypad_minus = 109;
constexpr int key_keypad_divide = 111;

const std::string replace_question =
    "ask_yes_no: Source file already loaded - load new file anyway? | Source file already loaded";

InputState keys(std::initializer_list<int> hit) {
    InputState input;
    for (int key : hit) {
        input.key_hit[key] = 1;
    }
    return input;
}

bool same_rect(const gfx::Rect& a, const gfx::Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string describe(const gfx::Rect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

class ApplicationCommands : public ::testing::Test {
protected:
    // Document "A": a 600 x 400 picture.
    void load_document_a() { app.document = command_test::load_test_document(folder, 600, 400, "a.png"); }

    ScratchFolder folder;
    ScriptedDialogs dialog;
    Application app;
};

// The L command's whole table: what the user answers, which file the open
// dialog returns, and which document the application holds afterwards.
enum class Chosen { cancelled, good_file, bad_file };
enum class After { none, document_a, new_document };

struct LoadRow {
    const char* name;
    bool document_a_loaded;
    bool answer_yes;  // to the replace question, when it is asked
    Chosen chosen;
    After after;
};

TEST_F(ApplicationCommands, LoadCommandTable) {
    const LoadRow rows[] = {
        {"none, file loads", false, true, Chosen::good_file, After::new_document},
        {"none, dialog cancelled", false, true, Chosen::cancelled, After::none},
        {"none, file fails", false, true, Chosen::bad_file, After::none},
        {"A, answer No", true, false, Chosen::cancelled, After::document_a},
        {"A, Yes, dialog cancelled", true, true, Chosen::cancelled, After::document_a},
        {"A, Yes, file loads", true, true, Chosen::good_file, After::new_document},
        // A file that fails must not cost the user the picture they had.
        {"A, Yes, file fails", true, true, Chosen::bad_file, After::document_a},
    };
    const std::string good_file = folder.file("new.png");
    command_test::write_test_picture(good_file, 120, 90);
    const std::string bad_file = folder.file("missing.png");

    for (const LoadRow& row : rows) {
        SCOPED_TRACE(row.name);
        app.document.reset();
        dialog.log.clear();
        dialog.errors.clear();
        if (row.document_a_loaded) load_document_a();
        const ImageDocument* document_a = app.document.get();

        std::vector<std::string> expected_log;
        if (row.document_a_loaded) {
            dialog.yes_no_answers.push_back(row.answer_yes);
            expected_log.push_back(replace_question);
        }
        if (!row.document_a_loaded || row.answer_yes) {
            expected_log.push_back("open_file");
            dialog.open_answers.push_back(row.chosen == Chosen::cancelled ? ""
                                          : row.chosen == Chosen::good_file ? good_file
                                                                              : bad_file);
        }
        if (row.chosen == Chosen::bad_file) expected_log.push_back("show_error");

        InputState input = keys({key_l});
        app.update(input);

        EXPECT_EQ(dialog.log, expected_log);
        EXPECT_FALSE(app.quit);
        switch (row.after) {
        case After::none:
            EXPECT_EQ(app.document, nullptr);
            break;
        case After::document_a:
            EXPECT_EQ(app.document.get(), document_a);
            ASSERT_NE(app.document, nullptr);
            EXPECT_EQ(FreeImage_GetWidth(app.document->pixelation().picture()), 600u);
            break;
        case After::new_document:
            ASSERT_NE(app.document, nullptr);
            EXPECT_EQ(FreeImage_GetWidth(app.document->pixelation().picture()), 120u);
            EXPECT_EQ(FreeImage_GetHeight(app.document->pixelation().picture()), 90u);
            EXPECT_TRUE(same_rect(app.document->selection(), {0, 0, 120, 90})) << describe(app.document->selection());
            EXPECT_EQ(app.document->target_size(), 32);
            EXPECT_EQ(app.document->zoom(), 2);
            break;
        }
    }
}

// The error box names the file and says why it did not load.
TEST_F(ApplicationCommands, FailedLoadExplainsWhy) {
    std::filesystem::create_directory(folder.file("a folder.png"));
    std::ofstream(folder.file("notes.txt")) << "not a picture";
    std::ofstream(folder.file("broken.png"), std::ios::binary) << "\x89PNG\r\n\x1a\n and then nothing useful";
    struct Row {
        std::string file;
        std::string reason;
    };
    const Row rows[] = {
        {folder.file("missing.png"), "cannot be read"},
        {folder.file("a folder.png"), "cannot be read"},
        {folder.file("notes.txt"), "not a picture format"},
        {folder.file("broken.png"), "damaged"},
    };
    load_document_a();
    const ImageDocument* document_a = app.document.get();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        dialog.errors.clear();
        dialog.yes_no_answers.push_back(true);
        dialog.open_answers.push_back(row.file);
        InputState input = keys({key_l});
        app.update(input);

        EXPECT_EQ(app.document.get(), document_a);
        ASSERT_EQ(dialog.errors.size(), 1u);
        EXPECT_NE(dialog.errors[0].text.find("\"" + row.file + "\""), std::string::npos) << dialog.errors[0].text;
        EXPECT_NE(dialog.errors[0].text.find(row.reason), std::string::npos) << dialog.errors[0].text;
        EXPECT_FALSE(dialog.errors[0].caption.empty());
    }
}

TEST_F(ApplicationCommands, EscapeQuitsAfterTheRestOfTheFrame) {
    InputState escape = keys({key_escape});
    app.update(escape);
    EXPECT_TRUE(app.quit);
    EXPECT_TRUE(dialog.log.empty());

    // Escape with L: the load still happens, and the new document's commands
    // run with the same frame's keys.
    Application second;
    dialog.open_answers.push_back(folder.file("b.png"));
    command_test::write_test_picture(folder.file("b.png"), 64, 48);
    InputState escape_load_plus = keys({key_escape, key_l, key_keypad_plus});
    second.update(escape_load_plus);
    EXPECT_TRUE(second.quit);
    ASSERT_NE(second.document, nullptr);
    EXPECT_EQ(second.document->target_size(), 64);
}

TEST_F(ApplicationCommands, XDoesNothing) {
    InputState x = keys({key_x});
    app.update(x);
    EXPECT_EQ(app.document, nullptr);
    EXPECT_FALSE(app.quit);

    load_document_a();
    app.update(x);
    EXPECT_TRUE(same_rect(app.document->selection(), {0, 0, 600, 400}));
    EXPECT_EQ(app.document->target_size(), 32);
    EXPECT_EQ(app.document->zoom(), 2);
    EXPECT_FALSE(app.quit);
    EXPECT_TRUE(dialog.log.empty());
}

TEST_F(ApplicationCommands, AnsweringNoStillRunsTheDocumentCommands) {
    load_document_a();
    dialog.yes_no_answers.push_back(false);
    InputState input = keys({key_l, key_keypad_minus});
    app.update(input);
    EXPECT_EQ(app.document->target_size(), 16);
}

// One frame: drag, then size, then one of zoom-or-arrows, then save.
TEST_F(ApplicationCommands, OneFrameRunsEachGroupOnceInOrder) {
    load_document_a();
    ImageDocument& document = *app.document;

    InputState multiply_and_arrow = keys({key_keypad_multiply, key_right});
    app.update(multiply_and_arrow);
    EXPECT_EQ(document.zoom(), 3);
    EXPECT_TRUE(same_rect(document.selection(), {0, 0, 600, 400})) << describe(document.selection());

    InputState divide_and_arrow = keys({key_keypad_divide, key_left});
    app.update(divide_and_arrow);
    EXPECT_EQ(document.zoom(), 2);

    InputState plus_and_minus = keys({key_keypad_plus, key_keypad_minus});
    app.update(plus_and_minus);
    EXPECT_EQ(document.target_size(), 64);
    EXPECT_EQ(document.target_size(), 64);

    // The drag's selection is applied first, then moved by the arrow.
    InputState drag_and_arrow = keys({key_right});
    drag_and_arrow.press_pos = {60, 40};
    drag_and_arrow.release_pos = {160, 140};
    drag_and_arrow.drag_done = true;
    app.update(drag_and_arrow);
    EXPECT_TRUE(same_rect(document.selection(), {101, 60, 301, 260})) << describe(document.selection());

    // Shift and ctrl come from the frame's input.
    InputState ctrl_shift_left = keys({key_left});
    ctrl_shift_left.shift = true;
    ctrl_shift_left.ctrl = true;
    app.update(ctrl_shift_left);
    EXPECT_TRUE(same_rect(document.selection(), {101, 60, 291, 260})) << describe(document.selection());
}

TEST_F(ApplicationCommands, ZoomStaysWithinItsRange) {
    load_document_a();
    ImageDocument& document = *app.document;
    struct Row {
        int key;
        int zoom_before;
        int zoom_after;
    };
    const Row rows[] = {
        {key_keypad_multiply, 2, 3}, {key_keypad_multiply, 4, 4}, {key_keypad_divide, 2, 1},
        {key_keypad_divide, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("key " + std::to_string(row.key) + " at zoom " + std::to_string(row.zoom_before));
        while (document.zoom() < row.zoom_before) document.zoom_in();
        while (document.zoom() > row.zoom_before) document.zoom_out();
        InputState input = keys({row.key});
        app.update(input);
        EXPECT_EQ(document.zoom(), row.zoom_after);
        // The zoomed image shows the output of the index in force now.
        test_support::expect_zoomed_image_shows_output(document);
    }
}

TEST_F(ApplicationCommands, SaveComesAfterTheFrameOtherCommands) {
    load_document_a();
    dialog.save_answers.push_back(folder.file("sprite.png"));
    InputState input = keys({key_s, key_keypad_plus, key_keypad_multiply});
    app.update(input);

    EXPECT_EQ(app.document->target_size(), 64);
    EXPECT_EQ(app.document->zoom(), 3);
    core::FreeImageBitmap saved(FreeImage_Load(FIF_PNG, folder.file("sprite_1.png").c_str(), 0));
    ASSERT_TRUE(saved);
    EXPECT_EQ(FreeImage_GetWidth(saved.get()), 64u);
    EXPECT_TRUE(dialog.errors.empty());
}

TEST_F(ApplicationCommands, NoDocumentNoDocumentCommands) {
    InputState input = keys({key_s, key_keypad_plus, key_right});
    input.drag_done = true;
    app.update(input);
    EXPECT_EQ(app.document, nullptr);
    EXPECT_TRUE(dialog.log.empty());
}

}  // namespace
