/*
 * Checks relaunching from the outside: a successful relaunch replaces the calling process, so it
 * is tried in a forked child and judged by the exit status. A failing one returns its message and
 * can also be called directly.
 */
#include "updater/relaunch.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace orvane::updater;

namespace {

// Runs `target` through relaunch in a child process; its exit status (99 when relaunch
// returned), or -1.
int exit_status_of_relaunch(const RelaunchTarget& target)
{
    pid_t child = fork();
    if (child == 0) {
        (void)relaunch(target);
        // Reached only when relaunch returned; _exit ends the child without running the test
        // program's exit handlers.
        _exit(99);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(Relaunch, ReplacesTheProcessWithTheProgramAndItsArguments)
{
    // With -c, the shell takes the next argument as $0, so exit status 7 shows that the arguments
    // arrived in order.
    EXPECT_EQ(exit_status_of_relaunch({"/bin/sh", {"sh", "-c", "exit $0", "7"}}), 7);
}

TEST(Relaunch, FailsWhenTheProgramIsGone)
{
    EXPECT_EQ(exit_status_of_relaunch({"/nonexistent/orvane", {"orvane"}}), 99);
    EXPECT_EQ(relaunch({"/nonexistent/orvane", {"orvane"}}),
              "the application could not be relaunched: No such file or directory");
}

TEST(Relaunch, TargetOfThisProcessIsItsOwnExecutable)
{
    const char* argv[] = {"updater_tests", "--flag"};
    auto target = RelaunchTarget::of_this_process(2, argv);
    EXPECT_TRUE(std::filesystem::equivalent(target.executable, "/proc/self/exe"));
    EXPECT_EQ(target.arguments, (std::vector<std::string>{"updater_tests", "--flag"}));
}
