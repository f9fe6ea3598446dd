/*
 * Exercises swap_folder on real folders under a TempFolder: files are written first, the swap
 * runs, and the result is read back from disk. A failed swap must leave the tree exactly as it
 * was. The location tests work on path text alone, so none of the install folders they name has to
 * exist.
 */
#include "updater/folder_swap.h"
#include "updater/install_location.h"
#include "updater/updater_error.h"

#include "test_archive.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace orvane::updater;

namespace {

std::time_t mtime_of(const std::filesystem::path& p)
{
    struct stat info {};
    stat(p.c_str(), &info);
    return info.st_mtime;
}

} // namespace

TEST(FolderSwap, PutsTheReplacementInPlaceAndRefreshesItsTime)
{
    TempFolder root;
    write_file(root.path() / "app/orvane", "old");
    write_file(root.path() / "new/orvane", "new");
    // A fixed time far in the past lets the last check tell a refreshed folder time from one
    // carried along by a rename. It is set after write_file, because creating a file in the folder
    // updates the folder's time.
    struct timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, (root.path() / "new").c_str(), old_times, 0);

    swap_folder(root.path() / "app", root.path() / "new", root.path() / "aside");

    EXPECT_EQ(read_file(root.path() / "app/orvane"), "new");
    EXPECT_EQ(read_file(root.path() / "aside/orvane"), "old");
    EXPECT_FALSE(std::filesystem::exists(root.path() / "new"));
    EXPECT_GT(mtime_of(root.path() / "app"), 1000000000);
}

TEST(FolderSwap, RestoresTheInstalledFolderWhenTheMoveFails)
{
    TempFolder root;
    write_file(root.path() / "app/orvane", "old");
    // Covers names and contents, so a leftover "aside" folder would also show up as a difference.
    auto before = snapshot(root.path());
    try {
        swap_folder(root.path() / "app", root.path() / "missing", root.path() / "aside");
        FAIL() << "the swap should fail";
    } catch (const UpdaterError& e) {
        EXPECT_STREQ(e.what(), "Failed to move the new app into place");
    }
    EXPECT_EQ(snapshot(root.path()), before);
}

TEST(InstallLocation, TheExecutablesFolderUnlessItIsShared)
{
    EXPECT_EQ(installation_folder_of("/opt/orvane/orvane"), "/opt/orvane");
    EXPECT_EQ(installation_folder_of("/opt/orvane/./bin/../orvane"), "/opt/orvane");
    // A trailing slash or a ".." part must not hide a shared folder: "/usr/local/bin/../bin" is
    // "/usr/local/bin".
    for (const char* shared : {"/usr/bin", "/usr/local/bin/", "/", "/opt", "/usr/local/bin/../bin"})
        EXPECT_TRUE(is_shared_system_folder(shared)) << shared;
    for (const char* own : {"/opt/orvane", "/usr/local/lib/orvane", "/home/rider/Applications/Orvane"})
        EXPECT_FALSE(is_shared_system_folder(own)) << own;
}
