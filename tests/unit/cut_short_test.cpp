// A JPEG file cut short: it loads as both decoders make it (the missing part
// grey), and the status line says the file is cut short.

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application.h"
#include "command_test_support.h"
#include "core/picture/load_picture.h"
#include "hostile_file_support.h"
#include "messages/messages.h"
#include "test_files.h"

namespace {

using command_test::ScratchFolder;
using command_test::ScriptedDialogs;

// The bytes of a JPEG of the test picture.
std::vector<std::uint8_t> jpeg_bytes(int width, int height) {
    return hostile_files::encoded(command_test::make_test_bitmap(width, height).get(), FIF_JPEG, JPEG_QUALITYGOOD);
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes, std::size_t size) {
    test_files::write_bytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(size)));
}

TEST(CutShortJpeg, LoadsWithANote) {
    ScratchFolder folder;
    const auto whole = jpeg_bytes(240, 160);
    ASSERT_GT(whole.size(), 1000u);
    write_file(folder.file("whole.jpg"), whole, whole.size());
    write_file(folder.file("half.jpg"), whole, whole.size() / 2);

    struct Row {
        const char* name;
        bool cut_short;
    };
    for (const Row row : {Row{"whole.jpg", false}, Row{"half.jpg", true}}) {
        SCOPED_TRACE(row.name);
        const auto loaded = core::load_picture(folder.file(row.name), nullptr);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded.value().cut_short, row.cut_short);
        EXPECT_EQ(FreeImage_GetWidth(loaded.value().bitmap.get()), 240u);
        EXPECT_EQ(FreeImage_GetHeight(loaded.value().bitmap.get()), 160u);

        // In the program: the picture opens (the screen decoder takes it too), and the line says why it is grey.
        ScriptedDialogs dialog;
        app::Application app;
        app.open_picture(folder.file(row.name));
        ASSERT_NE(app.document(), nullptr);
        EXPECT_TRUE(dialog.errors.empty());
        EXPECT_EQ(app.status_line.text_at(app.clock()), row.cut_short ? messages::cut_short_status : "");
    }
}

}  // namespace
