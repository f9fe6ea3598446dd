/*
 * Compares each received count with the last reported one, which moves forward only when a report
 * is due.
 */
#include "updater/progress_throttle.h"

#include <algorithm>

namespace orvane::updater {

bool ProgressThrottle::should_report(std::uint64_t received, std::optional<std::uint64_t> total)
{
    constexpr std::uint64_t min_step = 64 * 1024;
    constexpr std::uint64_t unknown_total_step = 256 * 1024;
    bool report = !last_reported_ || (total && received >= *total);
    // Without this test a count below the last one would wrap the unsigned subtraction.
    if (!report && received > *last_reported_) {
        // A 50 MiB total gives steps of 524288 bytes; 1 MiB would give 10485, so 65536 applies.
        std::uint64_t step = total ? std::max(*total / 100, min_step) : unknown_total_step;
        report = received - *last_reported_ >= step;
    }
    if (report)
        last_reported_ = received;
    return report;
}

} // namespace orvane::updater
