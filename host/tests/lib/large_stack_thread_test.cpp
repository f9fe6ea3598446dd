/*
 * Checks that run_on_large_stack runs its work on another thread with at least the requested
 * stack, and that an exception from the work reaches the caller.
 */
#include "lib/large_stack_thread.h"

#include <pthread.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace orvane {
namespace {

TEST(LargeStackThread, RunsTheWorkOnAnotherThreadWithTheRequestedStack)
{
    constexpr std::size_t eight_mib = 8 * 1024 * 1024;
    std::size_t stack = 0;
    std::thread::id worker;
    // The locals are captured by reference and read right afterwards, which relies on the call
    // returning only once the work has ended.
    ASSERT_TRUE(run_on_large_stack(eight_mib, [&] {
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_destroy(&attr);
        worker = std::this_thread::get_id();
    }));
    EXPECT_GE(stack, eight_mib);
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(LargeStackThread, PassesTheWorksFailureBack)
{
    // An exception that leaves a thread's function ends the process, so it has to be caught there
    // and thrown again in the caller.
    EXPECT_THROW(run_on_large_stack(1 << 20, [] { throw std::runtime_error("bad config"); }),
                 std::runtime_error);
}

} // namespace
} // namespace orvane
