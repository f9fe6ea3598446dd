/*
 * Runs swap_folder on two small folders in one temporary root and compares the disk before and
 * after. A successful swap must leave each folder's content at the other's path and give the
 * installed one a new modification time; a failed one must leave the whole tree as it was.
 */
#include "updater/folder_swap.h"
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

TEST(FolderSwap, ExchangesTheFoldersAndRefreshesTheInstalledOnesTime)
{
    TempFolder root;
    write_file(root.path() / "app/orvane", "old");
    write_file(root.path() / "staged/new/orvane", "new");
    // Set after the file is written, since adding a file renews its folder's time. Without an old
    // time here, the last check would pass even if the swap refreshed nothing.
    struct timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, (root.path() / "staged/new").c_str(), old_times, 0);

    swap_folder(root.path() / "app", root.path() / "staged/new");

    EXPECT_EQ(read_file(root.path() / "app/orvane"), "new");
    EXPECT_EQ(read_file(root.path() / "staged/new/orvane"), "old") << "the previous version is kept";
    EXPECT_GT(mtime_of(root.path() / "app"), 1000000000);
}

TEST(FolderSwap, MovesNothingWhenTheReplacementIsMissing)
{
    TempFolder root;
    write_file(root.path() / "app/orvane", "old");
    auto before = snapshot(root.path());
    EXPECT_THROW(swap_folder(root.path() / "app", root.path() / "missing"), UpdaterError);
    EXPECT_EQ(snapshot(root.path()), before);
}
