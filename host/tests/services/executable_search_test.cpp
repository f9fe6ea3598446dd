/*
 * Builds three folders of small files and checks which one find_executable picks for a name and a
 * colon-separated search path. No match gives an empty optional.
 */
#include "services/executable_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;

TEST(ExecutableSearch, TakesTheFirstExecutableFileOnTheSearchPath)
{
    // The process id keeps test runs at the same time out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("orvane-search-" + std::to_string(::getpid()));
    for (const char* folder : {"a", "b", "c"})
        fs::create_directories(root / folder);
    auto make = [&](const char* folder, const char* name, fs::perms mode) {
        std::ofstream(root / folder / name) << "#!/bin/sh\n";
        fs::permissions(root / folder / name, mode);
    };
    make("a", "tool", fs::perms::owner_read); // not executable
    make("b", "tool", fs::perms::owner_all);
    make("c", "tool", fs::perms::owner_all);
    fs::create_directories(root / "a" / "dir"); // a folder is not a program

    std::string path = (root / "a").string() + ":" + (root / "b").string() + ":" + (root / "c").string();
    EXPECT_EQ(find_executable("tool", path), (root / "b" / "tool").string());
    EXPECT_EQ(find_executable("dir", path), std::nullopt);
    EXPECT_EQ(find_executable("absent", path), std::nullopt);
    EXPECT_EQ(find_executable("", path), std::nullopt);
    // A full path is taken as it stands, even with an empty search path, but as the next line
    // shows it must still be executable.
    EXPECT_EQ(find_executable((root / "c" / "tool").string(), ""), (root / "c" / "tool").string());
    EXPECT_EQ(find_executable((root / "a" / "tool").string(), path), std::nullopt);
    fs::remove_all(root);
}

} // namespace
} // namespace orvane
