/*
 * Checks that post_to_main_loop hands tasks from other threads to the GLib main loop, keeps each
 * poster's order and survives a task that throws. The test thread plays the loop thread by
 * iterating the default context itself.
 */
#include "platform/gtk/main_loop_post.h"

#include <glib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace orvane {
namespace {

// Runs the default main context until `done` holds or nothing is left to do.
template <class Done> void iterate_until(Done done)
{
    // Iterations do not block, and the limit ends the wait if a task is lost, so the test fails
    // instead of hanging.
    for (int spins = 0; !done() && spins < 100000; ++spins)
        g_main_context_iteration(nullptr, FALSE);
}

TEST(MainLoopPost, RunsTasksFromAnyThreadOnTheLoopThreadInOrder)
{
    const auto loop_thread = std::this_thread::get_id();
    constexpr int threads = 3, tasks = 100;
    std::vector<std::vector<int>> seen(threads);
    std::atomic<int> off_thread{0};
    std::atomic<int> ran{0};

    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < tasks; ++i)
                post_to_main_loop([&, t, i] {
                    if (std::this_thread::get_id() != loop_thread)
                        ++off_thread;
                    // Needs no lock as long as tasks run on the loop thread alone. Order is
                    // checked per poster, since the threads may interleave.
                    seen[t].push_back(i);
                    ++ran;
                });
        });
    for (auto& p : posters)
        p.join();
    iterate_until([&] { return ran == threads * tasks; });

    EXPECT_EQ(ran, threads * tasks);
    EXPECT_EQ(off_thread, 0);
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<std::size_t>(tasks));
        for (int i = 0; i < tasks; ++i)
            EXPECT_EQ(s[i], i);
    }
}

TEST(MainLoopPost, AFailingTaskDoesNotStopTheLoop)
{
    bool after = false;
    post_to_main_loop([] { throw std::runtime_error("boom"); });
    post_to_main_loop([&] { after = true; });
    iterate_until([&] { return after; });
    EXPECT_TRUE(after);
}

} // namespace
} // namespace orvane
