// Picture-sized buffers: big ones come from their own huge-page mappings,
// small ones from malloc, and a file read through them keeps every byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/big_buffer.h"
#include "core/files/file_bytes.h"
#include "core/free_image_bitmap.h"
#include "core/picture/load_picture.h"
#include "document_test_support.h"
#include "gfx/image_file.h"
#include "hostile_file_support.h"
#include "core/picture/read_picture_file.h"
#include "test_files.h"

namespace {

TEST(BigBuffer, EverySizeIsWritableToItsEndAndBigOnesStartOnAHugePage) {
    const std::size_t sizes[] = {1, 4096, core::big_buffer_bytes - 1, core::big_buffer_bytes,
                                 (std::size_t{3} << 20) + 5};
    for (const std::size_t size : sizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        auto* memory = static_cast<std::uint8_t*>(core::allocate_big_buffer(size));
        ASSERT_NE(nullptr, memory);
        std::memset(memory, 0xA5, size);
        EXPECT_EQ(0xA5, memory[size - 1]);
#if !defined(_WIN32)
        if (size >= core::big_buffer_bytes) {
            EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(memory) % (std::uintptr_t{2} << 20));
        }
#endif
        core::free_big_buffer(memory, size);
    }
}

TEST(BigBuffer, FileReadAcrossTheThresholdKeepsEveryByte) {
    test_files::TempFolder folder;
    // Bigger than one read and than the huge-page threshold, so that the
    // buffer grows from malloc'd memory into a mapping while it is read.
    std::vector<std::uint8_t> content((std::size_t{3} << 20) + 123);
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>((i * 131) ^ (i >> 12));
    const std::string path = folder.file("big.png");
    test_files::write_bytes(path, content);

    const auto read = core::read_picture_file(path);
    ASSERT_TRUE(read.ok());
    const core::FileBytes& bytes = read.value();
    ASSERT_EQ(content.size(), bytes.size());
    EXPECT_EQ(0, std::memcmp(content.data(), bytes.data(), bytes.size()));
}

#if !defined(_WIN32)
TEST(BigBuffer, AFreedBufferServesTheNextOfItsSizeWithinTheBoundUntilReleased) {
    core::release_kept_big_buffers();
    const std::size_t size = (std::size_t{5} << 20) + 17;
    auto* first = static_cast<std::uint8_t*>(core::allocate_big_buffer(size));
    ASSERT_NE(nullptr, first);
    std::memset(first, 0x5A, size);
    core::free_big_buffer(first, size);
    EXPECT_GT(core::kept_big_buffer_bytes(), 0u);

    // The same memory again, as it was left: nothing faulted in or zeroed.
    auto* second = static_cast<std::uint8_t*>(core::allocate_big_buffer(size));
    EXPECT_EQ(first, second);
    EXPECT_EQ(0x5A, second[size - 1]);
    EXPECT_EQ(0u, core::kept_big_buffer_bytes());

    // Another size takes memory of its own; both freed stay within twice the
    // largest buffer asked for, and a third of the largest size would not.
    const std::size_t other = std::size_t{3} << 20;
    void* third = core::allocate_big_buffer(other);
    EXPECT_NE(static_cast<void*>(second), third);
    void* fourth = core::allocate_big_buffer(size);
    core::free_big_buffer(second, size);
    core::free_big_buffer(third, other);
    const std::size_t kept = core::kept_big_buffer_bytes();
    core::free_big_buffer(fourth, size);
    EXPECT_EQ(kept, core::kept_big_buffer_bytes());

    core::release_kept_big_buffers();
    EXPECT_EQ(0u, core::kept_big_buffer_bytes());
}

TEST(BigBuffer, TheNextLoadOfAJpegTakesTheMemoryOfTheLastOnesBitmap) {
    core::release_kept_big_buffers();
    const core::FreeImageBitmap picture = test_support::make_bitmap(1200, 900, 24, [](int x, int y) {
        return test_support::Bgra{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90, 255};
    });
    const hostile_files::Bytes jpeg = hostile_files::encoded(picture.get(), FIF_JPEG);
    const auto load = [&jpeg] {
        return core::load_picture_from_memory(core::FileBytes(jpeg.begin(), jpeg.end()), "jpg",
                                              gfx::decode_image_memory);
    };
    const BYTE* first_pixels = nullptr;
    {
        const auto first = load();
        ASSERT_TRUE(first.ok());
        first_pixels = FreeImage_GetBits(first.value().bitmap.get());
    }
    EXPECT_GT(core::kept_big_buffer_bytes(), 0u);
    const auto second = load();
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(first_pixels, FreeImage_GetBits(second.value().bitmap.get()));
    core::release_kept_big_buffers();
}
#endif

}  // namespace
