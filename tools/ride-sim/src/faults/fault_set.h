#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ridesim {

// The faults in force at one moment. Every field off means a healthy service and trainer app.
struct FaultSet {
    bool lanDrop = false;                // trainer app drops its WebSocket links and refuses new ones
    bool trainerSilent = false;          // trainer app sends nothing and answers no pings
    bool lanGarbage = false;             // trainer app sends each link one burst of malformed frames
    bool lanFlood = false;               // trainer app sends each link a flood of valid messages, flat out
    bool serviceOutage = false;          // service API closes connections without an answer
    bool staleFeed = false;              // ride stream answers `active` false while the ride goes on
    bool refreshRejected = false;        // refresh endpoint answers 401
    std::optional<int> errorStatus;      // service API answers this status instead
    std::vector<std::string> errorPaths; // ... only on these paths (all API paths when empty)
    int slowMs = 0;                      // service API answers this late
    std::optional<std::string> stop;     // "service", "lan" or "both" report the ride stopped

    bool stopsService() const { return stop && (*stop == "service" || *stop == "both"); }
    bool stopsLan() const { return stop && (*stop == "lan" || *stop == "both"); }
    bool errorAppliesTo(std::string_view path) const;
    nlohmann::json toJson() const;
};

// Merges the members of `patch` into `faults`. Returns an error text for an unknown key or a bad value.
std::optional<std::string> applyFaultPatch(FaultSet& faults, const nlohmann::json& patch);

// A fault switched on by the scenario from `atSeconds` of ride time, for `durationSeconds` or for good.
struct ScheduledFault {
    double atSeconds = 0;
    std::optional<double> durationSeconds;
    nlohmann::json patch;

    bool activeAt(double elapsedSeconds) const;
};

// The run-time faults with every scheduled fault that is active at `elapsedSeconds` applied on top.
FaultSet effectiveFaults(const FaultSet& runtime, const std::vector<ScheduledFault>& schedule,
                         std::optional<double> elapsedSeconds);

// Parses the command-line form NAME[=VALUE][@AT[+DURATION]], e.g. "lanDrop@60+15" or "errorStatus=500".
struct FaultFlag {
    nlohmann::json patch;
    std::optional<ScheduledFault> scheduled; // set when the flag names a time
};
std::optional<FaultFlag> parseFaultFlag(std::string_view text, std::string& error);

} // namespace ridesim
