// P, Shift+P and D: the palette cycle, what the document shows, the choice
// kept for a newly loaded picture, and where the swatches go.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/input_state.h"
#include "command_test_support.h"
#include "core/palettes/builtin_palettes.h"
#include "core/palettes/palette_names.h"
#include "editor/palette_cycle.h"
#include "editor/palette_layout.h"
#include "gfx/key_codes.h"
#include "messages/messages.h"

namespace {

using command_test::ScratchFolder;
using command_test::ScriptedDialogs;

app::InputState keys(std::initializer_list<int> hit, bool shift = false) {
    app::InputState input;
    for (int key : hit) input.key_hit[key] = 1;
    input.shift = shift;
    return input;
}

std::string palette_id(const editor::ImageDocument& document) {
    const auto& palette = document.pixelation().palette();
    return palette ? palette->id : "off";
}

class PaletteCommands : public ::testing::Test {
protected:
    void SetUp() override { app.set_document(command_test::load_test_document(folder, 200, 150, "a.png")); }

    void press(app::InputState input) { app.update(input); }

    ScratchFolder folder;
    ScriptedDialogs dialog;
    app::Application app;
};

TEST_F(PaletteCommands, PStepsThroughTheListAndShiftPBack) {
    EXPECT_EQ(gfx::keys::p, 80);
    EXPECT_EQ(gfx::keys::d, 68);
    const auto& builtins = core::builtin_palettes();
    EXPECT_EQ(palette_id(*app.document()), "off");
    for (const core::PaletteChoice& choice : builtins) {
        press(keys({gfx::keys::p}));
        EXPECT_EQ(palette_id(*app.document()), choice.id);
    }
    press(keys({gfx::keys::p}));
    EXPECT_EQ(palette_id(*app.document()), "off") << "P after the last palette";
    press(keys({gfx::keys::p}, true));
    EXPECT_EQ(palette_id(*app.document()), builtins.back().id) << "Shift+P from off";
    press(keys({gfx::keys::p}, true));
    EXPECT_EQ(palette_id(*app.document()), builtins[builtins.size() - 2].id);
}

// A palette folder's file is read when P reaches it; one that cannot be read
// is passed over in either direction, leaves the list and says why.
TEST(PaletteCycle, FilesAreReadWhenReachedAndBrokenOnesArePassedOver) {
    ScratchFolder folder;
    const std::string good = folder.file("good.hex"), broken = folder.file("broken.hex"),
                      last = folder.file("last.hex");
    std::ofstream(good) << "ff0000\n";
    std::ofstream(broken) << "not a colour\n";
    std::ofstream(last) << "00ff00\n0000ff\n";
    const auto unread = [](const std::string& id, const std::string& file) {
        return core::PaletteChoice{id, core::Palette{id, {}}, 0, file};
    };
    const std::vector<core::PaletteChoice> listed{unread("broken", broken), unread("good", good), unread("last", last)};
    struct Step {
        bool back;
        const char* lands_on;     // "off" for none
        const char* passed_over;  // "" for none
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"forward", {{false, "good", "broken.hex"}, {false, "last", ""}, {false, "off", ""}, {false, "good", ""}}},
        {"back", {{true, "last", ""}, {true, "good", ""}, {true, "off", "broken.hex"}, {true, "last", ""}}},
    };
    for (const auto& c : cases) {
        editor::PaletteCycle cycle(listed);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            const auto failures = step.back ? cycle.previous_palette() : cycle.next_palette();
            const std::string where = std::string(c.what) + ", step " + std::to_string(i + 1);
            EXPECT_EQ(cycle.palette() ? cycle.palette()->id : "off", step.lands_on) << where;
            if (cycle.palette()) {
                EXPECT_FALSE(cycle.palette()->palette.colours.empty()) << where;
            }
            if (std::string(step.passed_over).empty()) {
                EXPECT_TRUE(failures.empty()) << where;
            } else {
                ASSERT_EQ(failures.size(), 1u) << where;
                EXPECT_EQ(failures[0].path, folder.file(step.passed_over)) << where;
                EXPECT_EQ(static_cast<int>(failures[0].error.kind),
                          static_cast<int>(core::ParseError::Kind::bad_number));
            }
        }
        EXPECT_EQ(cycle.choices().size(), 2u) << c.what << ": the broken file stays out of the list";
    }
}

TEST_F(PaletteCommands, DStepsThroughTheDitheringModesAndRebuildsOnlyWithAPalette) {
    const auto before = app.document()->pixelation().version();
    press(keys({gfx::keys::d}));
    EXPECT_EQ(app.document()->pixelation().dither(), core::Dither::ordered4);
    EXPECT_EQ(app.document()->pixelation().version(), before) << "D without a palette rebuilt";
    press(keys({gfx::keys::p}));
    const auto with_palette = app.document()->pixelation().version();
    // Round the whole table of modes, from the second one back to it.
    const std::vector<core::Dither> modes = core::all_dithers();
    for (std::size_t step = 1; step <= modes.size(); ++step) {
        press(keys({gfx::keys::d}));
        EXPECT_EQ(app.document()->pixelation().dither(), modes[(1 + step) % modes.size()]) << "step " << step;
    }
    EXPECT_EQ(app.document()->pixelation().version(), with_palette + modes.size());
}

TEST_F(PaletteCommands, ANewPictureKeepsTheChosenPalette) {
    press(keys({gfx::keys::p}));
    press(keys({gfx::keys::p}));
    press(keys({gfx::keys::d}));
    const std::string next = folder.file("b.png");
    command_test::write_test_picture(next, 80, 60);
    dialog.yes_no_answers.push_back(true);
    dialog.open_answers.push_back(next);
    press(keys({gfx::keys::l}));
    ASSERT_EQ(FreeImage_GetWidth(app.document()->pixelation().picture()), 80u);
    EXPECT_EQ(palette_id(*app.document()), "grey4");
    EXPECT_EQ(app.document()->pixelation().dither(), core::Dither::ordered4);
    EXPECT_EQ(FreeImage_GetBPP(app.document()->pixelation().output(0)), 8u);
}

TEST_F(PaletteCommands, PaletteChangeComesBeforeTheSaveOfTheSameFrame) {
    dialog.save_answers.push_back(folder.file("out.png"));
    press(keys({gfx::keys::p, gfx::keys::s}));
    const core::FreeImageBitmap saved(FreeImage_Load(FIF_PNG, folder.file("out_1.png").c_str(), 0));
    ASSERT_TRUE(saved);
    EXPECT_EQ(FreeImage_GetBPP(saved.get()), 8u) << "the save did not see the palette chosen in its frame";
}

TEST(PaletteLayout, SwatchesStayInTheFreeCorner) {
    for (const int count : {1, 2, 16, 17, 32, 33, 255, 256}) {
        const editor::PaletteLayout layout = editor::palette_layout(count);
        int total = 0;
        for (std::size_t r = 0; r < layout.rows.size(); ++r) {
            const base::RectF& row = layout.rows[r];
            EXPECT_GE(row.left, 480.0f);
            EXPECT_GE(row.top, 400.0f);
            EXPECT_LE(row.right, 800.0f);
            EXPECT_LE(row.bottom, 600.0f);
            EXPECT_FLOAT_EQ(row.right - row.left, static_cast<float>(layout.row_counts[r] * layout.cell));
            total += layout.row_counts[r];
        }
        EXPECT_EQ(total, count) << count << " colours";
        EXPECT_GE(layout.caption.x, 480.0f);
        EXPECT_GE(layout.caption.y, 400.0f + 12.0f) << "caption glyphs above y 400";
    }
}

TEST(PaletteLayout, CaptionNamesPaletteCountAndDithering) {
    EXPECT_EQ(messages::palette_caption("PICO-8", 16, core::Dither::floyd_steinberg),
              "palette: PICO-8 (16)  dithering: Floyd-Steinberg");
    EXPECT_EQ(messages::palette_file_failure_line({"/p/x.gpl", {core::ParseError::Kind::bad_number, 3}}),
              "tessora: palette file \"/p/x.gpl\" left out: line 3: a colour is not three numbers from 0 to 255 "
              "(or RRGGBB; in an .ase, RGB or grey values from 0 to 1)");
}

}  // namespace
