// Every file of the committed fuzzing corpus and of the hostile-input
// reproducers (tests/data/bad-inputs/) goes through the load path: each loads or fails cleanly (under ASan in the
// sanitizer build, where a read past a buffer ends the test).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/picture/load_picture.h"
#include "document_test_support.h"
#include "fuzz_corpus.h"
#include "test_files.h"
#include "base/paths.h"
#include "gfx/image_file.h"
#include "hostile_file_support.h"

namespace {

namespace fs = std::filesystem;
using core::LoadFailureKind;
using fuzz_corpus::files_under;

// Loads the bytes as both the editor and the command line do; a success must
// hold a picture in both decodes.
void expect_clean_load(const hostile_files::Bytes& file, const std::string& extension, const std::string& name) {
    SCOPED_TRACE(name);
    const core::FileBytes bytes(file.begin(), file.end());
    const auto both = core::load_picture_from_memory(bytes, extension, gfx::decode_image_memory);
    if (both.ok()) {
        ASSERT_NE(nullptr, both.value().bitmap);
        EXPECT_FALSE(both.value().preview.is_empty());
    }
    const auto alone = core::load_picture_from_memory(bytes, extension, nullptr);
    if (alone.ok()) {
        ASSERT_NE(nullptr, alone.value().bitmap);
    }
}

TEST(LoadReplay, FuzzingCorpusLoadsOrFailsCleanly) {
    // fuzz/corpus/load_<extension>/: the seeds of each load target (the
    // other targets' folders are replayed by ParserReplay).
    const fs::path corpus = fuzz_corpus::folder();
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    int replayed = 0;
    for (const auto& target : fs::directory_iterator(corpus)) {
        const std::string name = target.path().filename().string();
        if (name.rfind("load_", 0) != 0) continue;
        const std::string extension = name.substr(5);
        for (const fs::path& file : files_under(target.path())) {
            expect_clean_load(test_files::read_bytes(file.string()), extension, name + "/" + file.filename().string());
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0) << "empty corpus in " << corpus;
}

TEST(LoadReplay, SharedReproducersLoadOrFailCleanly) {
    const fs::path folder = fs::path(TESSORA_SOURCE_DIR) / "tests" / "data" / "bad-inputs";
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    // The outcome each known reproducer must have; others only load or fail cleanly.
    const std::map<std::string, int> expected = {
        {"hang-sdlimage-png-cut41.png", static_cast<int>(LoadFailureKind::damaged)},
        {"pnm-inside.jpg", static_cast<int>(LoadFailureKind::unsupported_format)},
        {"size-mismatch.pcx", static_cast<int>(LoadFailureKind::unsupported_format)},
        {"fi-pcx-overread.pcx", static_cast<int>(LoadFailureKind::damaged)},
        {"fi-tga-rle-overread-valid-3x2.tga", -1},
    };
    std::size_t known = 0;
    for (const fs::path& file : files_under(folder)) {
        const std::string name = file.filename().string();
        expect_clean_load(test_files::read_bytes(file.string()), base::file_extension(name), name);
        const auto found = expected.find(name);
        if (found == expected.end()) continue;
        ++known;
        const auto loaded = core::load_picture(file.string(), gfx::decode_image_memory);
        EXPECT_EQ(found->second, loaded.ok() ? -1 : static_cast<int>(loaded.error().kind)) << name;
    }
    EXPECT_EQ(expected.size(), known) << "a known reproducer is missing from " << folder;
}

}  // namespace
