/*
 * Stores a start and an optional stop in wall milliseconds and derives ride seconds from them on
 * request.
 */
#include "ride/ride_clock.h"

#include <algorithm>

namespace ridesim {

void RideClock::startAt(std::int64_t wallMs)
{
    startedAtMs_ = wallMs;
    stoppedAtMs_.reset();
}

void RideClock::stopAt(std::int64_t wallMs)
{
    if (startedAtMs_ && !stoppedAtMs_)
        stoppedAtMs_ = std::max(wallMs, *startedAtMs_);
}

std::optional<double> RideClock::clockAt(std::int64_t wallMs) const
{
    if (!startedAtMs_ || wallMs < *startedAtMs_)
        return std::nullopt;
    std::int64_t until = stoppedAtMs_ ? std::min(wallMs, *stoppedAtMs_) : wallMs;
    // With a factor of 4, 1500 ms of wall time give 6 ride seconds.
    return static_cast<double>(until - *startedAtMs_) / 1000.0 * timeFactor_;
}

} // namespace ridesim
