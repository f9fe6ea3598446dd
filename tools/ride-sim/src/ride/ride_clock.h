#pragma once

#include <cstdint>
#include <optional>

namespace ridesim {

// Ride time as a multiple of wall time: the clock of the ride in progress, counted from its count-down.
class RideClock {
  public:
    explicit RideClock(double timeFactor) : timeFactor_(timeFactor) {}

    // The ride's count-down begins at this wall time (which may lie in the future).
    void startAt(std::int64_t wallMs);
    // Freezes the clock: the ride was stopped by hand.
    void stopAt(std::int64_t wallMs);

    // Seconds of ride clock at a wall time; nullopt before the ride began or when no ride was started.
    std::optional<double> clockAt(std::int64_t wallMs) const;
    bool stoppedByHand() const { return stoppedAtMs_.has_value(); }
    std::optional<std::int64_t> startedAtMs() const { return startedAtMs_; }
    double timeFactor() const { return timeFactor_; }

  private:
    double timeFactor_;
    std::optional<std::int64_t> startedAtMs_;
    std::optional<std::int64_t> stoppedAtMs_;
};

} // namespace ridesim
