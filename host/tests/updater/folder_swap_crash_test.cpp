// The update swap killed at each of its steps, then the program started again: one whole
// working version is always in the installation folder, and the start cleans up after the swap.
// Built with the swap's fault hook, which only this test program has.
#include "updater/folder_swap.h"
#include "updater/install_location.h"
#include "updater/staging_folder.h"

#include "test_archive.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvane::updater;

namespace {
const char* kill_at = nullptr;
std::vector<std::string> steps_seen;
} // namespace

void swap_fault_hook(const char* step)
{
    steps_seen.push_back(step);
    if (kill_at && std::strcmp(step, kill_at) == 0)
        raise(SIGKILL);
}

namespace {

using Tree = std::map<std::string, std::string>;

void write_release(const std::filesystem::path& folder, const std::string& program)
{
    write_file(folder / "orvane", program);
    write_file(folder / "share/page.html", "page of " + program);
    write_file(folder / ".orvane-manifest", "orvane\nshare/\nshare/page.html\n");
}

// The installation beside a staged update, as the updater leaves them just before the swap.
struct Installation {
    Installation()
    {
        write_release(app(), "old program");
        write_release(replacement(), "new program");
        old_release = snapshot(app());
        new_release = snapshot(replacement());
    }
    std::filesystem::path app() const { return root.path() / "Orvane"; }
    std::filesystem::path staging() const { return root.path() / ".Orvane.update-Ab12Cd"; }
    std::filesystem::path replacement() const { return staging() / "unpacked/Orvane"; }

    TempFolder root;
    Tree old_release, new_release;
};

// Runs the swap in a child process that is killed at `step` (never, when null); its exit status.
int swap_in_child(const Installation& installation, const char* step)
{
    pid_t child = fork();
    if (child == 0) {
        kill_at = step;
        try {
            swap_folder(installation.app(), installation.replacement());
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

} // namespace

TEST(FolderSwapCrash, EveryStepLeavesOneWholeVersionAndTheNextStartCleansUp)
{
    steps_seen.clear();
    {
        Installation probe;
        swap_folder(probe.app(), probe.replacement());
    }
    const std::vector<std::string> steps = steps_seen;
    ASSERT_EQ(steps, (std::vector<std::string>{"sync-replacement", "exchange", "sync-parents", "refresh-time",
                                               "done"}));

    for (const auto& step : steps) {
        Installation installation;
        int status = swap_in_child(installation, step.c_str());
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << step;

        // What the next start finds: a whole version, the old one until the exchange, then the new.
        const bool exchanged = step != "sync-replacement" && step != "exchange";
        auto found = snapshot(installation.app());
        EXPECT_EQ(found, exchanged ? installation.new_release : installation.old_release) << step;
        EXPECT_TRUE(is_whole_release(installation.app())) << step;
        // The other version is still there until the start has cleaned up.
        EXPECT_EQ(snapshot(installation.replacement()),
                  exchanged ? installation.old_release : installation.new_release)
            << step;

        EXPECT_EQ(remove_update_leftovers(installation.app()), 1) << step;
        EXPECT_FALSE(std::filesystem::exists(installation.staging())) << step;
        EXPECT_EQ(snapshot(installation.app()), found) << step << ": the start keeps its own version";
    }
}

TEST(FolderSwapCrash, AnInterruptedUnpackingIsThrownAwayAndTheInstalledVersionKept)
{
    Installation installation;
    std::filesystem::remove(installation.replacement() / "share/page.html"); // killed mid-unpack
    EXPECT_EQ(remove_update_leftovers(installation.app()), 1);
    EXPECT_FALSE(std::filesystem::exists(installation.staging()));
    EXPECT_EQ(snapshot(installation.app()), installation.old_release);
}

TEST(FolderSwapCrash, NothingIsRemovedWhileTheInstalledFolderIsNotWhole)
{
    Installation installation;
    std::filesystem::remove(installation.app() / "orvane");
    EXPECT_EQ(remove_update_leftovers(installation.app()), 0);
    EXPECT_EQ(snapshot(installation.replacement()), installation.new_release) << "maybe the only copy";

    // Only the updater's own staging folders are removed, and never through a link.
    Installation other;
    std::filesystem::create_directory(other.root.path() / ".Orvane.update-notes-of-mine");
    std::filesystem::create_directory(other.root.path() / "Photos");
    std::filesystem::create_directory_symlink(other.root.path() / "Photos",
                                              other.root.path() / ".Orvane.update-LinkAB");
    EXPECT_EQ(remove_update_leftovers(other.app()), 1);
    EXPECT_TRUE(std::filesystem::exists(other.root.path() / ".Orvane.update-notes-of-mine"));
    EXPECT_TRUE(std::filesystem::exists(other.root.path() / "Photos"));
}

TEST(FolderSwapCrash, ACompletedSwapExitsNormally)
{
    Installation installation;
    int status = swap_in_child(installation, nullptr);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(snapshot(installation.app()), installation.new_release);
}
