// Application::update: Escape, L and the order in which one frame's commands run.

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/input_state.h"
#include "app/status_text.h"
#include "core/files/output_files.h"
#include "gfx/key_codes.h"
#include "command_test_support.h"
#include "document_test_support.h"

namespace {

using command_test::ScratchFolder;
using command_test::ScriptedDialogs;

constexpr int key_escape = 27;
constexpr int key_left = 37;
constexpr int key_up = 38;
constexpr int key_right = 39;
constexpr int key_down = 40;
constexpr int key_l = 76;
constexpr int key_s = 83;
constexpr int key_x = 88;
constexpr int key_keypad_multiply = 106;
constexpr int key_keypad_plus = 107;
constexpr int key_keypad_minus = 109;
constexpr int key_keypad_divide = 111;
// The main keyboard's keys: '=' (carries '+'), '-', '/', and '*' (shift+8).
constexpr int key_main_equals_plus = 187;
constexpr int key_main_minus = 189;
constexpr int key_main_slash = 191;
constexpr int key_main_asterisk = gfx::keys::main_asterisk;
constexpr int key_8 = '8';

const std::string replace_question =
    "ask_yes_no: Source file already loaded - load new file anyway? | Source file already loaded";

app::InputState keys(std::initializer_list<int> hit) {
    app::InputState input;
    for (int key : hit) {
        input.key_hit[key] = 1;
    }
    return input;
}

bool same_rect(const base::Rect& a, const base::Rect& b) { return a == b; }

std::string describe(const base::Rect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

class ApplicationCommands : public ::testing::Test {
protected:
    // Document "A": a 600 x 400 picture.
    void load_document_a() { app.set_document(command_test::load_test_document(folder, 600, 400, "a.png")); }

    ScratchFolder folder;
    ScriptedDialogs dialog;
    app::Application app;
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
        app.set_document(nullptr);
        dialog.log.clear();
        dialog.errors.clear();
        if (row.document_a_loaded) load_document_a();
        const editor::ImageDocument* document_a = app.document();

        std::vector<std::string> expected_log;
        if (row.document_a_loaded) {
            dialog.yes_no_answers.push_back(row.answer_yes);
            expected_log.push_back(replace_question);
        }
        if (!row.document_a_loaded || row.answer_yes) {
            expected_log.push_back("open_file");
            dialog.open_answers.push_back(row.chosen == Chosen::cancelled   ? ""
                                          : row.chosen == Chosen::good_file ? good_file
                                                                            : bad_file);
        }
        if (row.chosen == Chosen::bad_file) expected_log.push_back("show_error");

        app::InputState input = keys({key_l});
        app.update(input);

        EXPECT_EQ(dialog.log, expected_log);
        EXPECT_FALSE(app.quit);
        switch (row.after) {
        case After::none: EXPECT_EQ(app.document(), nullptr); break;
        case After::document_a:
            EXPECT_EQ(app.document(), document_a);
            ASSERT_NE(app.document(), nullptr);
            EXPECT_EQ(FreeImage_GetWidth(app.document()->pixelation().picture()), 600u);
            break;
        case After::new_document:
            ASSERT_NE(app.document(), nullptr);
            EXPECT_EQ(FreeImage_GetWidth(app.document()->pixelation().picture()), 120u);
            EXPECT_EQ(FreeImage_GetHeight(app.document()->pixelation().picture()), 90u);
            EXPECT_TRUE(same_rect(app.document()->selection(), {0, 0, 120, 90}))
                << describe(app.document()->selection());
            EXPECT_EQ(app.document()->target_size(), 32);
            EXPECT_EQ(app.document()->zoom(), 2);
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
    const editor::ImageDocument* document_a = app.document();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        dialog.errors.clear();
        dialog.yes_no_answers.push_back(true);
        dialog.open_answers.push_back(row.file);
        app::InputState input = keys({key_l});
        app.update(input);

        EXPECT_EQ(app.document(), document_a);
        ASSERT_EQ(dialog.errors.size(), 1u);
        EXPECT_NE(dialog.errors[0].text.find("\"" + row.file + "\""), std::string::npos) << dialog.errors[0].text;
        EXPECT_NE(dialog.errors[0].text.find(row.reason), std::string::npos) << dialog.errors[0].text;
        EXPECT_FALSE(dialog.errors[0].caption.empty());
    }
}

TEST_F(ApplicationCommands, EscapeQuitsAfterTheRestOfTheFrame) {
    app::InputState escape = keys({key_escape});
    app.update(escape);
    EXPECT_TRUE(app.quit);
    EXPECT_TRUE(dialog.log.empty());

    // Escape with L: the load still happens, and the new document's commands
    // run with the same frame's keys.
    app::Application second;
    dialog.open_answers.push_back(folder.file("b.png"));
    command_test::write_test_picture(folder.file("b.png"), 64, 48);
    app::InputState escape_load_plus = keys({key_escape, key_l, key_keypad_plus});
    second.update(escape_load_plus);
    EXPECT_TRUE(second.quit);
    ASSERT_NE(second.document(), nullptr);
    EXPECT_EQ(second.document()->target_size(), 64);
}

TEST_F(ApplicationCommands, XDoesNothing) {
    app::InputState x = keys({key_x});
    app.update(x);
    EXPECT_EQ(app.document(), nullptr);
    EXPECT_FALSE(app.quit);

    load_document_a();
    app.update(x);
    EXPECT_TRUE(same_rect(app.document()->selection(), {0, 0, 600, 400}));
    EXPECT_EQ(app.document()->target_size(), 32);
    EXPECT_EQ(app.document()->zoom(), 2);
    EXPECT_FALSE(app.quit);
    EXPECT_TRUE(dialog.log.empty());
}

TEST_F(ApplicationCommands, AnsweringNoStillRunsTheDocumentCommands) {
    load_document_a();
    dialog.yes_no_answers.push_back(false);
    app::InputState input = keys({key_l, key_keypad_minus});
    app.update(input);
    EXPECT_EQ(app.document()->target_size(), 16);
}

// One frame: drag, then size, then one of zoom-or-arrows, then save.
TEST_F(ApplicationCommands, OneFrameRunsEachGroupOnceInOrder) {
    load_document_a();
    editor::ImageDocument& document = *app.document();

    app::InputState multiply_and_arrow = keys({key_keypad_multiply, key_right});
    app.update(multiply_and_arrow);
    EXPECT_EQ(document.zoom(), 3);
    EXPECT_TRUE(same_rect(document.selection(), {0, 0, 600, 400})) << describe(document.selection());

    app::InputState divide_and_arrow = keys({key_keypad_divide, key_left});
    app.update(divide_and_arrow);
    EXPECT_EQ(document.zoom(), 2);

    app::InputState plus_and_minus = keys({key_keypad_plus, key_keypad_minus});
    app.update(plus_and_minus);
    EXPECT_EQ(document.target_size(), 64);
    EXPECT_EQ(document.target_size(), 64);

    // The drag's selection is applied first, then moved by the arrow.
    app::InputState drag_and_arrow = keys({key_right});
    drag_and_arrow.press_pos = {60, 40};
    drag_and_arrow.release_pos = {160, 140};
    drag_and_arrow.drag_done = true;
    app.update(drag_and_arrow);
    EXPECT_TRUE(same_rect(document.selection(), {101, 60, 301, 260})) << describe(document.selection());

    // Shift and ctrl come from the frame's input.
    app::InputState ctrl_shift_left = keys({key_left});
    ctrl_shift_left.shift = true;
    ctrl_shift_left.ctrl = true;
    app.update(ctrl_shift_left);
    EXPECT_TRUE(same_rect(document.selection(), {101, 60, 291, 260})) << describe(document.selection());
}

TEST_F(ApplicationCommands, ZoomStaysWithinItsRange) {
    load_document_a();
    editor::ImageDocument& document = *app.document();
    struct Row {
        int key;
        int zoom_before;
        int zoom_after;
    };
    const Row rows[] = {
        {key_keypad_multiply, 2, 3},
        {key_keypad_multiply, 4, 4},
        {key_keypad_divide, 2, 1},
        {key_keypad_divide, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("key " + std::to_string(row.key) + " at zoom " + std::to_string(row.zoom_before));
        while (document.zoom() < row.zoom_before) document.zoom_in();
        while (document.zoom() > row.zoom_before) document.zoom_out();
        app::InputState input = keys({row.key});
        app.update(input);
        EXPECT_EQ(document.zoom(), row.zoom_after);
        // The zoomed image shows the output of the index in force now.
        test_support::expect_zoomed_image_shows_output(*app.editor_view());
    }
}

// Zoom and the arrows are alternatives: of several hit in one frame only the
// first in the order * / left right up down runs.
TEST_F(ApplicationCommands, OnlyTheFirstOfZoomAndArrowsRuns) {
    load_document_a();
    editor::ImageDocument& document = *app.document();
    struct Row {
        std::initializer_list<int> hit;
        int zoom;
        base::Rect selection;
    };
    const Row rows[] = {
        {{key_keypad_divide, key_left, key_right, key_up, key_down}, 1, {100, 100, 300, 300}},
        {{key_left, key_right, key_up, key_down}, 2, {99, 100, 299, 300}},
        {{key_right, key_up, key_down}, 2, {101, 100, 301, 300}},
        {{key_up, key_down}, 2, {100, 99, 300, 299}},
    };
    for (const Row& row : rows) {
        document.set_selection_and_size({100, 100, 300, 300}, -1, -1);
        test_support::set_zoom(document, 2);
        app::InputState input = keys(row.hit);
        app.update(input);
        EXPECT_EQ(document.zoom(), row.zoom);
        EXPECT_TRUE(same_rect(document.selection(), row.selection)) << describe(document.selection());
    }
}

// The main keyboard's + - * / (and =) do what the keypad's do, from the same
// place in the frame's order; 8 without shift does nothing.
TEST_F(ApplicationCommands, MainKeyboardKeysActLikeTheKeypad) {
    struct Row {
        const char* name;
        std::vector<int> keys;
        int target_after;  // from 32
        int zoom_after;    // from 2
        base::Rect selection_after;
    };
    const base::Rect start{0, 0, 300, 200};
    const Row rows[] = {
        {"=", {key_main_equals_plus}, 64, 2, start},
        {"-", {key_main_minus}, 16, 2, start},
        {"*", {key_main_asterisk}, 32, 3, start},
        {"/", {key_main_slash}, 32, 1, start},
        {"8 alone", {key_8}, 32, 2, start},
        // Plus before minus, as on the keypad.
        {"= and -", {key_main_equals_plus, key_main_minus}, 64, 2, start},
        {"keypad - and main =", {key_keypad_minus, key_main_equals_plus}, 64, 2, start},
        // Zoom before the arrows, so the arrow waits for another frame.
        {"* and Right", {key_main_asterisk, key_right}, 32, 3, start},
        {"/ and Right", {key_main_slash, key_right}, 32, 1, start},
        {"- and Right", {key_main_minus, key_right}, 16, 2, {1, 0, 301, 200}},
        // One step per frame even when both keys of a pair are hit.
        {"* and keypad *", {key_main_asterisk, key_keypad_multiply}, 32, 3, start},
        {"- and keypad -", {key_main_minus, key_keypad_minus}, 16, 2, start},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        load_document_a();
        editor::ImageDocument& document = *app.document();
        document.set_selection_and_size({0, 0, 300, 200}, 32, 32);
        app::InputState input;
        for (int key : row.keys) input.key_hit[key] = 1;
        app.update(input);
        EXPECT_EQ(document.target_size(), row.target_after);
        EXPECT_EQ(document.zoom(), row.zoom_after);
        EXPECT_TRUE(same_rect(document.selection(), row.selection_after)) << describe(document.selection());
    }
    EXPECT_TRUE(dialog.log.empty());
}

TEST_F(ApplicationCommands, SaveComesAfterTheFrameOtherCommands) {
    load_document_a();
    dialog.save_answers.push_back(folder.file("sprite.png"));
    app::InputState input = keys({key_s, key_keypad_plus, key_keypad_multiply});
    app.update(input);

    EXPECT_EQ(app.document()->target_size(), 64);
    EXPECT_EQ(app.document()->zoom(), 3);
    core::FreeImageBitmap saved(FreeImage_Load(FIF_PNG, folder.file("sprite_1.png").c_str(), 0));
    ASSERT_TRUE(saved);
    EXPECT_EQ(FreeImage_GetWidth(saved.get()), 64u);
    EXPECT_TRUE(dialog.errors.empty());
}

// The open dialog starts where the last picture that loaded came from; before
// the first one, the dialog picks its own default ("").
TEST_F(ApplicationCommands, OpenDialogStartsInTheLastLoadedPicturesFolder) {
    const std::filesystem::path first = folder.path() / "first";
    const std::filesystem::path second = folder.path() / "second";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    command_test::write_test_picture((first / "a.png").string(), 40, 30);
    command_test::write_test_picture((second / "b.png").string(), 40, 30);
    struct Step {
        const char* name;
        std::string answer;
        std::string expected_start;
    };
    const Step steps[] = {
        {"first picture", (first / "a.png").string(), ""},
        {"one that fails, elsewhere", (second / "missing.png").string(), first.string()},
        {"cancelled", "", first.string()},
        {"a picture elsewhere", (second / "b.png").string(), first.string()},
        {"after it", "", second.string()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        dialog.open_requests.clear();
        if (app.document()) dialog.yes_no_answers.push_back(true);
        dialog.open_answers.push_back(step.answer);
        app::InputState input = keys({key_l});
        app.update(input);
        EXPECT_EQ(dialog.open_requests, std::vector<std::string>{step.expected_start});
    }
}

// Return alone in the save dialog writes the outputs beside the picture,
// named after it.
TEST_F(ApplicationCommands, SaveDialogProposesThePictureNameInItsFolder) {
    const std::filesystem::path photos = folder.path() / "photos";
    std::filesystem::create_directories(photos);
    const std::string photo = (photos / "coffee.jpg").string();
    const core::FreeImageBitmap bitmap = command_test::make_test_bitmap(90, 60);
    ASSERT_TRUE(FreeImage_Save(FIF_JPEG, bitmap.get(), photo.c_str(), JPEG_QUALITYSUPERB));
    dialog.open_answers.push_back(photo);
    app::InputState load = keys({key_l});
    app.update(load);
    ASSERT_NE(app.document(), nullptr);

    // The dialog answers with the proposed name in the proposed folder.
    dialog.save_answers.push_back((photos / "coffee.png").string());
    app::InputState save = keys({key_s});
    app.update(save);
    ASSERT_EQ(dialog.save_requests.size(), 1u);
    EXPECT_EQ(dialog.save_requests[0].start_folder, photos.string());
    EXPECT_EQ(dialog.save_requests[0].proposed_name, "coffee.png");
    for (const char* name : {"coffee_1.png", "coffee_2.png", "coffee_4.png", "coffee_8.png", "coffee_16.png"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(photos / name)) << name;
    }
    EXPECT_TRUE(dialog.errors.empty());
}

// The browser offers the files as downloads once they are written; a save
// that was cancelled, refused or failed offers nothing.
TEST_F(ApplicationCommands, OnlyASaveThatWroteItsFilesOffersThem) {
    load_document_a();
    app::InputState save = keys({key_s});
    dialog.save_answers.push_back("");
    app.update(save);
    dialog.save_answers.push_back(folder.file("no-such-folder/coffee.png"));
    app.update(save);
    EXPECT_TRUE(dialog.offered.empty());

    dialog.save_answers.push_back(folder.file("coffee.png"));
    app.update(save);
    ASSERT_EQ(dialog.offered.size(), 1u);
    EXPECT_EQ(dialog.offered[0], core::output_file_names(folder.file("coffee.png")));
    EXPECT_EQ(dialog.offered_existing, std::vector<bool>(5, true));

    // Asked whether to replace them, No writes and offers nothing.
    dialog.save_answers.push_back(folder.file("coffee.png"));
    dialog.yes_no_answers.push_back(false);
    app.update(save);
    EXPECT_EQ(dialog.offered.size(), 1u);
}

TEST(ProposedOutputName, IsThePicturesNameAsAPng) {
    const std::pair<const char*, const char*> rows[] = {
        {"/photos/coffee.jpg", "coffee.png"},  {"/photos/coffee.png", "coffee.png"},
        {"/photos/coffee.JPEG", "coffee.png"}, {"/photos/my.coffee.tga", "my.coffee.png"},
        {"/my.photos/coffee", "coffee.png"},   {"coffee.pcx", "coffee.png"},
    };
    for (const auto& [path, expected] : rows) EXPECT_EQ(core::proposed_output_name(path), expected) << path;
}

// After S, one line says what became of the save, for four seconds of the
// application's clock.
TEST_F(ApplicationCommands, StatusLineSaysWhatTheSaveCameToForFourSeconds) {
    app::StatusLine::Clock::time_point now{std::chrono::hours(1)};
    app.clock = [&now] { return now; };
    load_document_a();
    auto status = [&] { return app.status_line.text_at(app.clock()); };
    EXPECT_EQ(status(), "");

    dialog.save_answers.push_back(folder.file("coffee.png"));
    app::InputState save = keys({key_s});
    app.update(save);
    EXPECT_EQ(status(), "saved coffee_1.png ... coffee_16.png");
    now += std::chrono::milliseconds(3999);
    EXPECT_EQ(status(), "saved coffee_1.png ... coffee_16.png");
    now += std::chrono::milliseconds(1);
    EXPECT_EQ(status(), "");

    // A cancelled dialog has nothing to say.
    dialog.save_answers.push_back("");
    app.update(save);
    EXPECT_EQ(status(), "");

    // Files that cannot be written: the message box explains, the line points to it.
    dialog.save_answers.push_back(folder.file("no-such-folder/coffee.png"));
    app.update(save);
    EXPECT_EQ(dialog.errors.size(), 1u);
    EXPECT_EQ(status(), "not saved: see the message");
    now += std::chrono::milliseconds(2000);
    // A new save replaces the line and starts its four seconds again.
    dialog.save_answers.push_back(folder.file("tea.png"));
    app.update(save);
    now += std::chrono::milliseconds(3000);
    EXPECT_EQ(status(), "saved tea_1.png ... tea_16.png");
}

// A name too long for the line loses characters from its middle, whole
// UTF-8 characters only; a short one is left alone.
TEST(SavedStatusText, ShortensLongNamesInTheMiddle) {
    // Every character (not byte) 10 px wide.
    const auto width = [](const std::string& text) {
        int characters = 0;
        for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return 10 * characters;
    };
    struct Row {
        const char* chosen;
        int max_width;
        const char* expected;
    };
    const Row rows[] = {
        {"/p/coffee.png", 400, "saved coffee_1.png ... coffee_16.png"},
        {"/p/coffee.png", 360, "saved coffee_1.png ... coffee_16.png"},
        {"/p/coffee.png", 359, "saved c...e_1.png ... c...e_16.png"},
        {"/p/IMG_20240612_143012.jpg", 460, "saved IMG_...3012_1.png ... IMG_...3012_16.png"},
        {"/p/IMG_20240612_143012.jpg", 459, "saved IMG...012_1.png ... IMG...012_16.png"},
        // Ten two-byte characters; four of them kept.
        {"/p/\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9.png", 380,
         "saved \xc3\xa9\xc3\xa9...\xc3\xa9\xc3\xa9_1.png ... \xc3\xa9\xc3\xa9...\xc3\xa9\xc3\xa9_16.png"},
        // Nothing fits: as short as it gets.
        {"/p/coffee.png", 10, "saved c...e_1.png ... c...e_16.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chosen + std::string(" in ") + std::to_string(row.max_width));
        EXPECT_EQ(app::saved_status_text(row.chosen, row.max_width, width), row.expected);
    }
}

TEST_F(ApplicationCommands, NoDocumentNoDocumentCommands) {
    app::InputState input = keys({key_s, key_keypad_plus, key_right});
    input.drag_done = true;
    app.update(input);
    EXPECT_EQ(app.document(), nullptr);
    EXPECT_TRUE(dialog.log.empty());
}

}  // namespace
