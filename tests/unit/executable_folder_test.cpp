#include "core/files/executable_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// How the folder is cut from the executable's path: base::folder_of
// (tests/core/paths_test.cpp).

#ifdef _WIN32

TEST(ExecutableFolder, NamesTheRunningBinarysFolderWithTrailingSeparator) {
    const std::string folder = core::executable_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ('\\', folder.back()) << folder;
    EXPECT_EQ(':', folder.at(1)) << folder << " is not an absolute path";
    // The test binary itself lies in that folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::u8path(folder + "tessora_unit_tests.exe"))) << folder;
}

#else

TEST(ExecutableFolder, NamesTheRunningBinarysFolderWithTrailingSeparator) {
    const std::string folder = core::executable_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ('/', folder.back()) << folder;
    EXPECT_EQ('/', folder.front()) << folder;

    // The test binary itself lies in that folder: the same file as the running one.
    const std::string binary = folder + "tessora_unit_tests";
    struct stat named {};
    struct stat running {};
    ASSERT_EQ(0, stat(binary.c_str(), &named)) << binary;
    ASSERT_EQ(0, stat("/proc/self/exe", &running));
    EXPECT_EQ(running.st_dev, named.st_dev) << binary;
    EXPECT_EQ(running.st_ino, named.st_ino) << binary;

    char real[PATH_MAX];
    ASSERT_NE(nullptr, realpath(folder.c_str(), real)) << folder;
    EXPECT_EQ(std::string(real) + "/", folder) << "an absolute path without links or dots";
}

#endif

}  // namespace
