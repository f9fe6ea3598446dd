/*
 * Derives the wait from its two arguments alone: a page that keeps crashing right after its
 * reloads gets 0, 1, 2, 4, 8, 16, 32 and then 60 seconds.
 */
#include "platform/page_reload_backoff.h"

#include <algorithm>

namespace orvane {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds settled_after{60'000};
constexpr milliseconds first_wait{1'000};
constexpr milliseconds longest_wait{60'000};

} // namespace

milliseconds page_reload_wait(std::optional<milliseconds> since_reload, milliseconds previous_wait)
{
    if (!since_reload || *since_reload >= settled_after)
        return milliseconds{0};
    if (previous_wait < first_wait)
        return first_wait;
    return std::min(previous_wait * 2, longest_wait);
}

} // namespace orvane
