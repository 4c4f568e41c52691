#include "gfx/text_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

gfx::TextLine line_of_width(int width) {
    gfx::TextLine line;
    line.width = width;
    return line;
}

TEST(TextCache, KeysLinesByFontAndText) {
    gfx::TextCache cache;
    cache.insert(1, "32x32", line_of_width(10));
    cache.insert(2, "32x32", line_of_width(20));
    ASSERT_NE(cache.find(1, "32x32"), nullptr);
    EXPECT_EQ(cache.find(1, "32x32")->width, 10);
    EXPECT_EQ(cache.find(2, "32x32")->width, 20);
    EXPECT_EQ(cache.find(1, "64x64"), nullptr);
}

TEST(TextCache, StaysBoundedAndDropsTheLeastRecentlyUsedLine) {
    gfx::TextCache cache;
    cache.insert(1, "help", line_of_width(1));  // drawn every frame
    for (int i = 0; i < 3 * static_cast<int>(gfx::TextCache::capacity); ++i) {
        cache.insert(1, "caption " + std::to_string(i), line_of_width(2));
        ASSERT_NE(cache.find(1, "help"), nullptr) << "after " << i << " captions";
    }
    EXPECT_EQ(cache.size(), gfx::TextCache::capacity);
    EXPECT_EQ(cache.find(1, "caption 0"), nullptr);
    EXPECT_NE(cache.find(1, "caption " + std::to_string(3 * gfx::TextCache::capacity - 1)), nullptr);
}

}  // namespace
