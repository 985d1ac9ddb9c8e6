/*
 * Checks that different spellings of one folder's name reduce to the same absolute path, and that
 * the executable's folder is an existing directory.
 */
#include "platform/PathNames.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

TEST(PathNames, NamesOfOneFolderCompareEqual) {
    const std::filesystem::path working = std::filesystem::current_path();
    const struct {
        std::string given;
        std::filesystem::path compared;
    } cases[] = {
        {"/a/b", "/a/b"},    {"/a/b/", "/a/b"}, {"/a/./b", "/a/b"},   {"/a/c/../b", "/a/b"},
        {"/a//b//", "/a/b"}, {"/", "/"},        {"b", working / "b"}, {"./b/../c/", working / "c"},
    };
    // Path equality goes element by element without normalizing, so a slash left at the end of
    // "/a/b/" would add an empty element and fail.
    for (const auto& one : cases) EXPECT_EQ(comparablePath(one.given), one.compared) << one.given;
}

TEST(PathNames, ExecutableFolderHoldsThisTest) {
    const std::filesystem::path folder = executableFolder();
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(folder.is_absolute());
}
