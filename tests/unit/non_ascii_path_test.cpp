// File names are UTF-8 inside the program. On Windows they must reach the
// system through the wide-character calls, or a folder name outside the ANSI
// code page is lost on the way.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/files/file_access.h"
#include "core/picture/load_picture.h"
#include "core/files/write_png_file.h"
#include "document_test_support.h"
#include "test_files.h"
#include "gfx/image_file.h"

namespace {

namespace fs = std::filesystem;

// "Bilder-ü-日本", spelled in UTF-8 bytes so the source's encoding cannot matter.
const std::string non_ascii_folder = "Bilder-\xC3\xBC-\xE6\x97\xA5\xE6\x9C\xAC";

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::vector<BYTE> png_bytes(FIBITMAP* bitmap) {
    std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)> memory(FreeImage_OpenMemory(), FreeImage_CloseMemory);
    EXPECT_TRUE(FreeImage_SaveToMemory(FIF_PNG, bitmap, memory.get(), 0));
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory.get(), &data, &size);
    return std::vector<BYTE>(data, data + size);
}

class NonAsciiPath : public testing::Test {
protected:
    void SetUp() override {
        folder_ = temp_.path().u8string() + "/" + non_ascii_folder + "/";
        ASSERT_TRUE(fs::create_directory(fs::u8path(folder_)));
    }

    // Writes `bytes` to a UTF-8 name through the program's own file call.
    void write_file(const std::string& path, const std::vector<BYTE>& bytes) {
        const std::unique_ptr<std::FILE, FileCloser> file(core::open_file(path, "wb"));
        ASSERT_TRUE(file) << path;
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.get()), bytes.size()) << path;
    }

    test_files::TempFolder temp_;
    std::string folder_;
};

TEST_F(NonAsciiPath, APictureLoadsWithEitherDecode) {
    const core::FreeImageBitmap picture = test_support::make_red_over_blue(20, 10);
    const std::string path = folder_ + "photo-\xC3\xA9t\xC3\xA9.png";
    write_file(path, png_bytes(picture.get()));

    for (const core::PreviewDecoder decode :
         {core::PreviewDecoder{nullptr}, core::PreviewDecoder{gfx::decode_image_memory}}) {
        SCOPED_TRACE(decode == nullptr ? "FreeImage alone" : "both decoders");
        const auto loaded = core::load_picture(path, decode);
        ASSERT_TRUE(loaded.ok()) << "failure kind " << static_cast<int>(loaded.error().kind);
        EXPECT_EQ(FreeImage_GetWidth(loaded.value().bitmap.get()), 20u);
        EXPECT_EQ(FreeImage_GetHeight(loaded.value().bitmap.get()), 10u);
    }
}

// The second write of a name replaces the first: a plain rename would refuse
// on Windows.
TEST_F(NonAsciiPath, APngIsWrittenAndThenReplaced) {
    const std::string path = folder_ + "sprite_1.png";
    const core::FreeImageBitmap first = test_support::make_red_over_blue(4, 4);
    const core::FreeImageBitmap second = test_support::make_red_over_blue(8, 8);

    ASSERT_TRUE(core::write_png_file(first.get(), path).ok());
    ASSERT_TRUE(core::write_png_file(second.get(), path).ok());

    core::FreeImageBitmap saved(core::free_image_load(FIF_PNG, path, 0));
    ASSERT_TRUE(saved) << path;
    EXPECT_EQ(FreeImage_GetWidth(saved.get()), 8u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::u8path(folder_)))
        names.push_back(entry.path().filename().u8string());
    EXPECT_EQ(names, std::vector<std::string>{"sprite_1.png"}) << "no temporary file left behind";
}

// A folder given with Windows' separator: the temporary file goes to the same
// folder, so the final move never crosses drives.
#ifdef _WIN32
TEST_F(NonAsciiPath, BackslashSeparatedPathsWork) {
    std::string path = folder_ + "sprite_2.png";
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    const core::FreeImageBitmap picture = test_support::make_red_over_blue(4, 4);
    ASSERT_TRUE(core::write_png_file(picture.get(), path).ok()) << path;
    ASSERT_TRUE(core::write_png_file(picture.get(), path).ok()) << path;
    EXPECT_TRUE(fs::is_regular_file(fs::u8path(path)));
}
#endif

}  // namespace
