// A picture loaded from its file is decoded from the file read again piece by
// piece, with its bytes given back first: the bitmap is still FreeImage's of
// the bytes as they were read and checked, and a file changed since then is
// not decoded at all.

#include <gtest/gtest.h>

#include <FreeImage.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "core/free_image_bitmap.h"
#include "core/free_image_memory.h"
#include "core/picture/file_rereader.h"
#include "core/picture/load_picture.h"
#include "core/picture/read_picture_file.h"
#include "core/picture/rereading_decode.h"
#include "document_test_support.h"
#include "gfx/image_file.h"
#include "hostile_file_support.h"
#include "test_files.h"

namespace {

using hostile_files::Bytes;

// Big enough for a file of three pieces or more (FileRereader::piece_bytes).
constexpr int width = 3000;
constexpr int height = 2100;

core::FreeImageBitmap noise_picture() {
    std::uint32_t state = 7;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<std::uint8_t>(state >> 24);
    };
    return test_support::make_bitmap(width, height, 24, [&](int, int) {
        return test_support::Bgra{next(), next(), next(), 255};
    });
}

// Empty when the two bitmaps have the same kind, size and pixels.
std::string difference(FIBITMAP* expected, FIBITMAP* actual) {
    if (expected == nullptr || actual == nullptr) return "a bitmap is missing";
    if (FreeImage_GetBPP(expected) != FreeImage_GetBPP(actual) ||
        FreeImage_GetWidth(expected) != FreeImage_GetWidth(actual) ||
        FreeImage_GetHeight(expected) != FreeImage_GetHeight(actual)) {
        return "another kind or size";
    }
    for (unsigned y = 0; y < FreeImage_GetHeight(expected); ++y) {
        if (std::memcmp(FreeImage_GetScanLine(expected, y), FreeImage_GetScanLine(actual, y),
                        FreeImage_GetLine(expected)) != 0) {
            return "row " + std::to_string(y) + " differs";
        }
    }
    return "";
}

TEST(RereadingLoad, GivesFreeImagesBitmapOfTheFileInEveryFormat) {
    const core::FreeImageBitmap picture = noise_picture();
    const struct {
        const char* name;
        FREE_IMAGE_FORMAT format;
        Bytes bytes;
    } cases[] = {
        {"picture.png", FIF_PNG, hostile_files::encoded(picture.get(), FIF_PNG)},
        {"picture.tga", FIF_TARGA, hostile_files::encoded(picture.get(), FIF_TARGA)},
        {"picture.pcx", FIF_PCX, test_files::pcx_bytes(picture.get())},
    };
    const test_files::TempFolder folder;
    for (const auto& c : cases) {
        ASSERT_GT(c.bytes.size(), 2 * core::FileRereader::piece_bytes) << c.name;
        const std::string path = (folder.path() / c.name).string();
        test_files::write_bytes(path, c.bytes);
        const core::FileBytes bytes(c.bytes.begin(), c.bytes.end());
        const core::FreeImageMemory memory = core::open_free_image_memory(bytes);
        const core::FreeImageBitmap expected(FreeImage_LoadFromMemory(c.format, memory.get(), 0));
        ASSERT_TRUE(expected) << c.name;
        // The export's load and the editor's.
        for (const core::PreviewDecoder preview : {core::PreviewDecoder{nullptr}, &gfx::decode_image_memory}) {
            const auto loaded = core::load_picture(path, preview);
            ASSERT_TRUE(loaded.ok()) << c.name;
            EXPECT_EQ(difference(expected.get(), loaded.value().bitmap.get()), "") << c.name;
        }
    }
}

// Windows reads no file again (core/picture/read_picture_file.h).
#if !defined(_WIN32)
TEST(RereadingLoad, AFileChangedAfterItWasReadIsNotDecoded) {
    const core::FreeImageBitmap picture = noise_picture();
    const Bytes targa = hostile_files::encoded(picture.get(), FIF_TARGA);
    const test_files::TempFolder folder;
    const std::string path = (folder.path() / "picture.tga").string();
    for (const bool change : {false, true}) {
        test_files::write_bytes(path, targa);
        auto file = core::read_picture_file_to_reread(path);
        ASSERT_TRUE(file.ok());
        ASSERT_NE(file.value().again, nullptr);
        if (change) {
            // One pixel byte in the second piece, as another program might.
            std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
            out.seekp(static_cast<std::streamoff>(core::FileRereader::piece_bytes + 5));
            out.put(static_cast<char>(targa[core::FileRereader::piece_bytes + 5] ^ 0xFF));
        }
        const core::FreeImageBitmap decoded =
            core::decode_rereading(file.value().bytes, FIF_TARGA, *file.value().again);
        EXPECT_TRUE(file.value().bytes.empty());
        EXPECT_EQ(decoded != nullptr, !change) << (change ? "changed" : "as read");
    }
}
#endif

}  // namespace
