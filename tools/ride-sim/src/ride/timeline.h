#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "ride/route_track.h"
#include "scenario/scenario.h"

namespace ridesim {

// What the trainer app knows about the ride at one moment.
struct RideFrame {
    std::string state;                // "countdown", "started" or "stopped"
    double elapsedSeconds = 0;        // whole seconds of ride time after the countdown
    std::optional<int> intervalIndex; // position in the plan, while an interval runs
    nlohmann::json trainerData;       // TrainerSample
    nlohmann::json interval;          // CurrentInterval or null
    nlohmann::json countdown;         // pre-start count-down holder or null
    nlohmann::json events;            // RideEvent list raised so far
};

// The ride of a scenario as a pure function of the ride clock: seconds since the count-down began.
class RideTimeline {
  public:
    explicit RideTimeline(const Scenario& scenario);

    RideFrame frameAt(double clockSeconds) const;
    // Seconds of ride time after the count-down until the ride stops.
    double lengthSeconds() const { return length_; }
    double clockLengthSeconds() const { return scenario_.countdownSeconds + length_; }
    // WorkoutPlan record, or null for a ride without a plan.
    nlohmann::json workoutPlan() const;
    // GhostInterval list visible at this clock, placed on the wall clock of a ride that began at
    // `rideStartWallMs` and runs `timeFactor` times faster than real time.
    nlohmann::json ghostsAt(double clockSeconds, std::int64_t rideStartWallMs, double timeFactor) const;
    // RoutePlan record, or null.
    nlohmann::json routePlan() const;
    const Scenario& scenario() const { return scenario_; }

  private:
    struct Intensity {
        double powerPct = 0;
        std::optional<double> targetPct;
    };
    std::optional<int> intervalAt(double elapsed) const;
    double intervalStart(int index) const;
    Intensity intensityAt(double elapsed) const;
    double heartRateAt(double elapsed) const;
    double kilojoulesBetween(double from, double to) const;
    nlohmann::json sampleAt(double elapsed) const;
    nlohmann::json countdownSample(double clockSeconds) const;

    const Scenario& scenario_;
    std::optional<RouteTrack> track_;
    double length_ = 0;
};

} // namespace ridesim
