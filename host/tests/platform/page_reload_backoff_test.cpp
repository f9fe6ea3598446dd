/*
 * Checks page_reload_wait, which picks the delay before a crashed page is reloaded from the time
 * since its last reload and the wait used before. The first test covers single decisions; the
 * second feeds each result back in, as a run of crashes would.
 */
#include "platform/page_reload_backoff.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

struct Case {
    const char* what;
    // Empty until there has been a reload, which is the case at the first crash.
    std::optional<milliseconds> since_reload;
    milliseconds previous_wait;
    milliseconds wait;
};

TEST(PageReloadWait, GrowsForPagesThatCrashSoonAfterTheirReloadAndStartsOverOnceSettled)
{
    // The boundary is exact: 59,999 ms after a reload still doubles 4 s to 8 s, while 60 s resets
    // the wait to zero. Doubling 32 s would give 64 s, so the cap makes it 60 s.
    const Case cases[] = {
        {"the first crash reloads at once", std::nullopt, milliseconds{0}, milliseconds{0}},
        {"again a moment after an immediate reload", milliseconds{200}, milliseconds{0}, seconds{1}},
        {"again within the minute doubles the wait", seconds{5}, seconds{1}, seconds{2}},
        {"just under a minute still counts as a loop", milliseconds{59'999}, seconds{4}, seconds{8}},
        {"the doubling stops at a minute", seconds{10}, seconds{32}, seconds{60}},
        {"and stays there", seconds{10}, seconds{60}, seconds{60}},
        {"a minute after the reload the page has settled", seconds{60}, seconds{60}, milliseconds{0}},
        {"hours later, too", seconds{7200}, seconds{8}, milliseconds{0}},
        {"an odd previous wait below a second still starts at one", seconds{3}, milliseconds{500},
         seconds{1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(page_reload_wait(c.since_reload, c.previous_wait), c.wait) << c.what;
}

TEST(PageReloadWait, APageThatCrashesOnEveryLoadReachesTheCapWithoutLooping)
{
    // Each reload crashes two seconds after it happens.
    milliseconds wait{0};
    std::optional<milliseconds> since_reload;
    std::vector<long> waits;
    // Nine rounds are needed to see the cap hold: the eighth reaches 60 s and the ninth stays
    // there.
    for (int crash = 0; crash < 9; ++crash) {
        wait = page_reload_wait(since_reload, wait);
        waits.push_back(std::chrono::duration_cast<seconds>(wait).count());
        since_reload = seconds{2};
    }
    EXPECT_EQ(waits, (std::vector<long>{0, 1, 2, 4, 8, 16, 32, 60, 60}));
}

} // namespace
} // namespace orvane
