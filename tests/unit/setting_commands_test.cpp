// The output setting keys ([ ]), O for a palette file, F1 and H for the
// keys' list, and where the settings panel's lines go.

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/input_state.h"
#include "command_test_support.h"
#include "editor/palette_layout.h"
#include "editor/style_steps.h"
#include "gfx/key_codes.h"
#include "messages/messages.h"

namespace {

using command_test::ScratchFolder;
using command_test::ScriptedDialogs;
namespace keys = gfx::keys;

app::InputState press_keys(std::initializer_list<int> hit, bool shift = false) {
    app::InputState input;
    for (int key : hit) input.key_hit[key] = 1;
    input.shift = shift;
    return input;
}

// Every byte of a bitmap's pixels, palette included.
std::vector<std::uint8_t> bitmap_bytes(FIBITMAP* bitmap) {
    std::vector<std::uint8_t> bytes;
    const unsigned line = FreeImage_GetLine(bitmap);
    for (unsigned y = 0; y < FreeImage_GetHeight(bitmap); ++y) {
        const BYTE* row = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
        bytes.insert(bytes.end(), row, row + line);
    }
    const RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    if (palette != nullptr) {
        const auto* first = reinterpret_cast<const std::uint8_t*>(palette);
        bytes.insert(bytes.end(), first, first + FreeImage_GetColorsUsed(bitmap) * sizeof(RGBQUAD));
    }
    return bytes;
}

class SettingCommands : public ::testing::Test {
protected:
    void SetUp() override {
        app.set_document(command_test::load_test_document(folder, 200, 150, "a.png"));
        dialogs::dialogs().open_palette = [this](std::string start_folder, std::vector<std::string> extensions) {
            palette_requests.push_back(start_folder);
            offered_extensions = extensions;
            if (palette_answers.empty()) {
                ADD_FAILURE() << "unexpected palette dialog";
                return std::string();
            }
            const std::string answer = palette_answers.front();
            palette_answers.erase(palette_answers.begin());
            return answer;
        };
    }

    void press(app::InputState input) { app.update(input); }
    const core::Pixelation& pixelation() const { return app.document()->pixelation(); }
    std::vector<std::uint8_t> output_bytes() const { return bitmap_bytes(pixelation().output(0)); }

    std::string write_file(const std::string& name, const std::string& text) {
        const std::string path = folder.file(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    ScratchFolder folder;
    ScriptedDialogs dialog;  // puts every dialog back, the palette one too
    app::Application app;
    std::vector<std::string> palette_answers;
    std::vector<std::string> palette_requests;
    std::vector<std::string> offered_extensions;
};

TEST_F(SettingCommands, BracketsStepTheDitheringStrengthWithinItsRange) {
    struct Step {
        int key;
        int times;
        int strength;
    };
    const Step steps[] = {
        {keys::left_bracket, 1, 90}, {keys::left_bracket, 2, 70},  {keys::right_bracket, 1, 80},
        {keys::left_bracket, 12, 0}, {keys::right_bracket, 3, 30}, {keys::right_bracket, 9, 100},
    };
    for (const Step& step : steps) {
        for (int i = 0; i < step.times; ++i) press(press_keys({step.key}));
        EXPECT_EQ(pixelation().dither_strength(), step.strength) << "after " << step.times << " x key " << step.key;
        EXPECT_EQ(app.style.dither_strength, step.strength);
    }
}

TEST_F(SettingCommands, StrengthChangesTheDitheredBytesAndTheDefaultLeavesThemAlone) {
    press(press_keys({keys::p}));  // the first built-in palette
    press(press_keys({keys::d}));
    press(press_keys({keys::d}));
    press(press_keys({keys::d}));  // Floyd-Steinberg
    ASSERT_EQ(pixelation().dither(), core::Dither::floyd_steinberg);
    const std::vector<std::uint8_t> full = output_bytes();
    const auto version = pixelation().version();

    // ] at 100 % is already the default: nothing is rebuilt, nothing changes.
    press(press_keys({keys::right_bracket}));
    EXPECT_EQ(pixelation().version(), version);
    EXPECT_EQ(output_bytes(), full);

    press(press_keys({keys::left_bracket}));
    press(press_keys({keys::left_bracket}));
    press(press_keys({keys::left_bracket}));
    const std::vector<std::uint8_t> weaker = output_bytes();
    EXPECT_NE(weaker, full) << "70 % dithered as 100 % did";

    // Back at 100 %: the very bytes of before.
    for (int i = 0; i < 3; ++i) press(press_keys({keys::right_bracket}));
    EXPECT_EQ(output_bytes(), full);
}

TEST_F(SettingCommands, EachSettingKeyChangesItsSettingBothWaysWithinItsRange) {
    using Read = int (*)(const core::Pixelation&);
    struct Row {
        const char* name;
        int key;
        Read read;
        int after_one, after_shift_three, lowest;
    };
    const Row rows[] = {
        {"brightness", keys::b, [](const core::Pixelation& p) { return p.colour_adjustments().brightness; }, 10, -20,
         -100},
        {"contrast", keys::c, [](const core::Pixelation& p) { return p.colour_adjustments().contrast; }, 10, -20, -100},
        {"saturation", keys::v, [](const core::Pixelation& p) { return p.colour_adjustments().saturation; }, 10, -20,
         -100},
    };
    for (const Row& row : rows) {
        press(press_keys({row.key}));
        EXPECT_EQ(row.read(pixelation()), row.after_one) << row.name;
        for (int i = 0; i < 3; ++i) press(press_keys({row.key}, true));
        EXPECT_EQ(row.read(pixelation()), row.after_shift_three) << row.name << " with Shift";
        for (int i = 0; i < 15; ++i) press(press_keys({row.key}, true));
        EXPECT_EQ(row.read(pixelation()), row.lowest) << row.name << " past its end";
    }
}

TEST_F(SettingCommands, MStepsThroughTheMethodsAndShiftMBack) {
    const std::vector<core::Method> methods = core::all_methods();
    ASSERT_EQ(pixelation().method(), methods[0]);
    for (std::size_t step = 1; step <= methods.size(); ++step) {
        press(press_keys({keys::m}));
        EXPECT_EQ(pixelation().method(), methods[step % methods.size()]) << "step " << step;
    }
    press(press_keys({keys::m}, true));
    EXPECT_EQ(pixelation().method(), methods.back()) << "Shift+M from the first";
}

TEST_F(SettingCommands, KMakesTheResultTheSelectionsShapeAndBack) {
    // 200 x 150 at target 32: 32 x 24 with the shape kept.
    press(press_keys({keys::k}));
    EXPECT_EQ(FreeImage_GetWidth(pixelation().output(0)), 32u);
    EXPECT_EQ(FreeImage_GetHeight(pixelation().output(0)), 24u);
    EXPECT_EQ(FreeImage_GetHeight(pixelation().output(2)), 96u);
    press(press_keys({keys::k}));
    EXPECT_EQ(FreeImage_GetHeight(pixelation().output(0)), 32u);
}

TEST_F(SettingCommands, SettingsBackAtTheirDefaultsGiveTheSameBytes) {
    const std::vector<std::uint8_t> plain = output_bytes();
    for (const int key : {keys::m, keys::k, keys::b, keys::c, keys::v}) {
        press(press_keys({key}));
        EXPECT_NE(output_bytes(), plain) << "key " << key << " changed nothing";
        // Back: Shift steps the other way; M round the list, K once more.
        if (key == keys::m) {
            press(press_keys({key}, true));
        } else if (key == keys::k) {
            press(press_keys({key}));
        } else {
            press(press_keys({key}, true));
        }
        EXPECT_EQ(output_bytes(), plain) << "key " << key << " did not come back";
    }
}

TEST_F(SettingCommands, ANewPictureKeepsTheStrength) {
    press(press_keys({keys::left_bracket}));
    press(press_keys({keys::left_bracket}));
    const std::string next = folder.file("b.png");
    command_test::write_test_picture(next, 80, 60);
    dialog.yes_no_answers.push_back(true);
    dialog.open_answers.push_back(next);
    press(press_keys({keys::l}));
    ASSERT_EQ(FreeImage_GetWidth(pixelation().picture()), 80u);
    EXPECT_EQ(pixelation().dither_strength(), 80);
}

TEST_F(SettingCommands, ANewPictureKeepsTheOtherSettings) {
    press(press_keys({keys::m}));
    press(press_keys({keys::k}));
    press(press_keys({keys::v}, true));
    const std::string next = folder.file("b.png");
    command_test::write_test_picture(next, 80, 40);
    dialog.yes_no_answers.push_back(true);
    dialog.open_answers.push_back(next);
    press(press_keys({keys::l}));
    ASSERT_EQ(FreeImage_GetWidth(pixelation().picture()), 80u);
    EXPECT_EQ(pixelation().method(), core::all_methods()[1]);
    EXPECT_EQ(pixelation().shape(), core::Shape::keep);
    EXPECT_EQ(pixelation().colour_adjustments().saturation, -10);
    EXPECT_EQ(FreeImage_GetHeight(pixelation().output(0)), 16u);
}

TEST_F(SettingCommands, OTakesAPaletteFileIntoTheListAndStartsNextTimeInItsFolder) {
    std::filesystem::create_directories(folder.path() / "mine");
    const std::string path = write_file("mine/two.gpl", "GIMP Palette\n0 0 0 black\n250 240 230 paper\n");
    palette_answers = {path, ""};
    const std::size_t listed = app.palettes.choices().size();

    press(press_keys({keys::o}));
    ASSERT_TRUE(pixelation().palette().has_value());
    EXPECT_EQ(pixelation().palette()->id, "two");
    const std::vector<core::Rgb8> expected = {{0, 0, 0}, {250, 240, 230}};
    EXPECT_EQ(pixelation().palette_colours(), expected);
    EXPECT_EQ(app.palettes.choices().size(), listed + 1) << "the file did not join the list";
    EXPECT_EQ(offered_extensions, (std::vector<std::string>{"gpl", "hex", "pal", "png", "txt", "ase"}));

    // P from the new palette goes on round the list: off after it.
    press(press_keys({keys::p}));
    EXPECT_FALSE(pixelation().palette().has_value());

    press(press_keys({keys::o}));  // cancelled
    ASSERT_EQ(palette_requests.size(), 2u);
    EXPECT_EQ(std::filesystem::path(palette_requests[1]), std::filesystem::path(folder.path() / "mine"));
    EXPECT_FALSE(pixelation().palette().has_value()) << "a cancelled dialog changed the palette";
}

TEST_F(SettingCommands, OStartsInTheUserPaletteFolderTheFirstTime) {
    test_files::set_environment("XDG_DATA_HOME", folder.path().string().c_str());
    palette_answers = {""};
    press(press_keys({keys::o}));
    test_files::set_environment("XDG_DATA_HOME", nullptr);
    ASSERT_EQ(palette_requests.size(), 1u);
    EXPECT_EQ(std::filesystem::path(palette_requests[0]), folder.path() / "tessora" / "palettes");
}

TEST_F(SettingCommands, APaletteFileThatCannotBeReadSaysWhyInTheStatusLine) {
    palette_answers = {write_file("bad.gpl", "GIMP Palette\n0 0 zero\n")};
    press(press_keys({keys::o}));
    EXPECT_FALSE(pixelation().palette().has_value());
    EXPECT_EQ(app.status_line.text_at(app.clock()),
              "bad.gpl: line 2: a colour is not three numbers from 0 to 255 (or RRGGBB; in an .ase, RGB or grey "
              "values from 0 to 1)");
    EXPECT_TRUE(dialog.errors.empty()) << "a message box instead of the status line";
}

TEST_F(SettingCommands, F1AndHShowTheKeysUntilTheNextKey) {
    for (const int key : {keys::f1, keys::h}) {
        press(press_keys({key}));
        EXPECT_TRUE(app.keys_shown) << key;
        press(app::InputState());  // a frame without keys
        EXPECT_TRUE(app.keys_shown) << "hidden without a key";
        press(press_keys({keys::left}));
        EXPECT_FALSE(app.keys_shown) << "still shown after the next key";
    }
}

TEST(SettingLines, OnlySettingsAwayFromTheirDefaultsGetALine) {
    ScratchFolder folder;
    auto document = command_test::load_test_document(folder, 40, 30);
    EXPECT_TRUE(messages::changed_setting_lines(document->pixelation()).empty());
    core::ResultStyle style;
    editor::step_dither_strength(style, -3);
    document->set_style(style);
    editor::step_method(style, 1);
    editor::toggle_shape(style);
    editor::step_brightness(style, 2);
    editor::step_contrast(style, -1);
    editor::step_saturation(style, 1);
    document->set_style(style);
    const std::vector<std::string> expected = {"Strength 70 %  [ ]", "Method: dominant  M", "Shape: kept  K",
                                               "Brightness +20  B",  "Contrast -10  C",     "Saturation +10  V"};
    EXPECT_EQ(messages::changed_setting_lines(document->pixelation()), expected);
}

TEST(SettingLines, StayInTheFreeCornerClearOfTheSwatchesAndTheStatusLine) {
    constexpr int line_height = 12;
    constexpr float status_line_top = 580.0f - line_height;
    for (const int colours : {0, 2, 16, 32, 64, 256}) {
        const editor::PaletteLayout palette = editor::palette_layout(colours);
        const float swatches_bottom = colours == 0 ? 400.0f : palette.rows.back().bottom;
        for (int lines = 1; lines <= 8; ++lines) {
            const std::vector<base::PointF> positions =
                editor::setting_line_positions(colours == 0 ? nullptr : &palette, lines, line_height);
            ASSERT_EQ(positions.size(), static_cast<std::size_t>(lines));
            for (std::size_t i = 0; i < positions.size(); ++i) {
                const base::PointF& p = positions[i];
                EXPECT_GE(p.x, 480.0f);
                EXPECT_GE(p.y - line_height, swatches_bottom) << colours << " colours, line " << i;
                EXPECT_LE(p.y, status_line_top) << colours << " colours, line " << i;
                for (std::size_t j = 0; j < i; ++j) {
                    const bool apart = positions[j].x != p.x || p.y - positions[j].y >= line_height;
                    EXPECT_TRUE(apart) << "lines " << j << " and " << i << " overlap";
                }
            }
        }
    }
}

}  // namespace
