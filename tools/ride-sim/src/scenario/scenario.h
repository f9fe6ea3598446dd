#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "faults/fault_set.h"

namespace ridesim {

// One interval of the planned workout; `fields` is the plan record as the product receives it.
struct PlanStep {
    nlohmann::json fields;
    std::string label;
    std::string intervalType; // "ramp" or "steady"
    double durationSeconds = 0;
    double powerStartPct = 0;
    double powerEndPct = 0;
    bool isFree = false;
    bool isVoice = false;
    std::optional<double> kilojouleTarget;
    std::optional<double> hrTargetLowBpm;
    std::optional<double> hrTargetHighBpm;
};

struct RideMessage {
    double atSeconds = 0;
    std::string message;
};

// A ghost block that appears on the ride graph at `atSeconds` for `visibleSeconds` of ride time.
struct GhostBlock {
    double atSeconds = 0;
    double visibleSeconds = 0;
    double durationSeconds = 0;
    double powerStartPct = 0;
    double powerEndPct = 0;
    std::string intervalType;
};

struct RoutePointSpec {
    double lat = 0, lon = 0, ele = 0, dist = 0;
};

struct RouteSpec {
    nlohmann::json plan; // the RoutePlan record as sent (points, boundingBox, segments, landmarks)
    std::vector<RoutePointSpec> points;
    double totalDistanceMeters = 0;
    double flatSpeedMps = 9;
};

struct Rider {
    double ftp = 250;
    double fthr = 170;
    double restingHeartRate = 60;
    std::string email = "rider@orvane.test";
};

// A ride as the simulator plays it: the plan, the messages, and the scripted faults.
struct Scenario {
    std::string name;
    std::string file;
    Rider rider;
    double countdownSeconds = 10;
    double intervalCountdownSeconds = 0;
    std::vector<PlanStep> intervals;
    bool isBaseRide = false;
    bool isSteadyPower = false;
    std::optional<double> steadyPowerPct;
    double basePowerPct = 65;              // power of a ride without targets (base ride, route)
    std::optional<double> durationSeconds; // ride length when the plan does not fix it
    std::vector<RideMessage> messages;
    std::vector<GhostBlock> ghosts;
    std::optional<RouteSpec> route;
    std::vector<ScheduledFault> faults;
    std::optional<double> relayDelayMs;

    bool hasPlan() const { return !intervals.empty() || isBaseRide || isSteadyPower; }
};

} // namespace ridesim
