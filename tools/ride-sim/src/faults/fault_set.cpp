/*
 * Checks, merges and schedules the faults that the simulator plays. Faults travel as JSON patches,
 * and applyFaultPatch is the gate that checks a patch and merges it into a FaultSet.
 * parseFaultFlag turns command-line text into such a patch and tries it on a scratch set, so
 * errors show up at parse time. effectiveFaults builds the set for one moment: a copy of the
 * run-time faults with the patches of the active ScheduledFault entries laid over it.
 */
#include "faults/fault_set.h"

#include <algorithm>
#include <charconv>

namespace ridesim {
namespace {

// Gives the address of the member inside f, so a caller can test a key and set the flag through
// one lookup. Null means the key is not in this list, and callers go on to the other names.
bool* boolField(FaultSet& f, std::string_view key)
{
    if (key == "lanDrop")
        return &f.lanDrop;
    if (key == "trainerSilent")
        return &f.trainerSilent;
    if (key == "lanGarbage")
        return &f.lanGarbage;
    if (key == "serviceOutage")
        return &f.serviceOutage;
    if (key == "staleFeed")
        return &f.staleFeed;
    if (key == "refreshRejected")
        return &f.refreshRejected;
    return nullptr;
}

// The whole text must be a number: empty text and "15s" both give no value. Sign and range are
// left to the caller.
std::optional<double> parseNumber(std::string_view text)
{
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

bool FaultSet::errorAppliesTo(std::string_view path) const
{
    if (!errorStatus)
        return false;
    // Paths are compared whole, so "/a" does not cover "/a/b".
    return errorPaths.empty() || std::find(errorPaths.begin(), errorPaths.end(), path) != errorPaths.end();
}

nlohmann::json FaultSet::toJson() const
{
    // Unset optionals are written as null, which is also what applyFaultPatch takes as the sign to
    // clear them.
    return {{"lanDrop", lanDrop},
            {"trainerSilent", trainerSilent},
            {"lanGarbage", lanGarbage},
            {"serviceOutage", serviceOutage},
            {"staleFeed", staleFeed},
            {"refreshRejected", refreshRejected},
            {"errorStatus", errorStatus ? nlohmann::json(*errorStatus) : nlohmann::json()},
            {"errorPaths", errorPaths},
            {"slowMs", slowMs},
            {"stop", stop ? nlohmann::json(*stop) : nlohmann::json()}};
}

std::optional<std::string> applyFaultPatch(FaultSet& faults, const nlohmann::json& patch)
{
    if (!patch.is_object())
        return "faults must be a JSON object";
    // Works on a copy so that a patch applies in full or not at all: with {"slowMs": 100, "stop":
    // "x"} the bad stop returns an error and faults keeps its old slowMs.
    FaultSet next = faults;
    for (const auto& [key, value] : patch.items()) {
        if (bool* flag = boolField(next, key)) {
            if (!value.is_boolean())
                return "fault \"" + key + "\" must be true or false";
            *flag = value.get<bool>();
        } else if (key == "errorStatus") {
            if (value.is_null()) {
                next.errorStatus.reset();
            } else if (value.is_number_integer() && value.get<int>() >= 400 && value.get<int>() <= 599) {
                next.errorStatus = value.get<int>();
            } else {
                return "fault \"errorStatus\" must be an HTTP error status from 400 to 599, or null";
            }
        } else if (key == "errorPaths") {
            if (!value.is_array() || !std::all_of(value.begin(), value.end(), [](auto& p) {
                    return p.is_string() && p.template get<std::string>().starts_with('/');
                }))
                return "fault \"errorPaths\" must be a list of paths beginning with \"/\"";
            next.errorPaths = value.get<std::vector<std::string>>();
        } else if (key == "slowMs") {
            // Tested as long long before the narrowing to int, so that 4294967297 is refused and
            // does not wrap round to 1.
            if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 600000)
                return "fault \"slowMs\" must be a whole number of milliseconds from 0 to 600000";
            next.slowMs = value.get<int>();
        } else if (key == "stop") {
            if (value.is_null()) {
                next.stop.reset();
            } else if (value.is_string() && (value == "service" || value == "lan" || value == "both")) {
                next.stop = value.get<std::string>();
            } else {
                return "fault \"stop\" must be \"service\", \"lan\", \"both\" or null";
            }
        } else {
            return "unknown fault \"" + key +
                   "\" (known: lanDrop, trainerSilent, lanGarbage, serviceOutage, staleFeed, "
                   "refreshRejected, "
                   "errorStatus, errorPaths, slowMs, stop)";
        }
    }
    faults = std::move(next);
    return std::nullopt;
}

bool ScheduledFault::activeAt(double elapsedSeconds) const
{
    if (elapsedSeconds < atSeconds)
        return false;
    // The end is exclusive: a fault at 60 for 15 seconds is active at 60 and at 74.9 but no longer
    // at 75. Without a duration it stays on.
    return !durationSeconds || elapsedSeconds < atSeconds + *durationSeconds;
}

FaultSet effectiveFaults(const FaultSet& runtime, const std::vector<ScheduledFault>& schedule,
                         std::optional<double> elapsedSeconds)
{
    FaultSet faults = runtime;
    if (!elapsedSeconds)
        return faults;
    // Entries are applied in list order, so where two active ones set the same key the later one
    // wins. A patch with false can also switch a run-time fault off for a while.
    for (const auto& entry : schedule)
        if (entry.activeAt(*elapsedSeconds))
            applyFaultPatch(faults, entry.patch); // validated at load
    return faults;
}

std::optional<FaultFlag> parseFaultFlag(std::string_view text, std::string& error)
{
    FaultFlag flag;
    std::string_view fault = text;
    // "errorStatus=500@60+15" is cut at "@" into "errorStatus=500" and "60+15", then at "+" into
    // start 60 and duration 15. Without "@" flag.scheduled stays empty.
    if (auto at = text.find('@'); at != std::string_view::npos) {
        fault = text.substr(0, at);
        std::string_view when = text.substr(at + 1);
        ScheduledFault scheduled;
        std::string_view start = when;
        if (auto plus = when.find('+'); plus != std::string_view::npos) {
            start = when.substr(0, plus);
            auto duration = parseNumber(when.substr(plus + 1));
            if (!duration || *duration <= 0) {
                error = "fault \"" + std::string(text) + "\": the duration after \"+\" must be seconds > 0";
                return std::nullopt;
            }
            scheduled.durationSeconds = *duration;
        }
        auto startSeconds = parseNumber(start);
        if (!startSeconds || *startSeconds < 0) {
            error = "fault \"" + std::string(text) + "\": the time after \"@\" must be seconds >= 0";
            return std::nullopt;
        }
        scheduled.atSeconds = *startSeconds;
        flag.scheduled = scheduled;
    }

    std::string name(fault.substr(0, fault.find('=')));
    std::optional<std::string> value;
    if (auto eq = fault.find('='); eq != std::string_view::npos)
        value = std::string(fault.substr(eq + 1));

    FaultSet probe;
    nlohmann::json patch;
    if (boolField(probe, name)) {
        if (value && *value != "true" && *value != "false") {
            error = "fault \"" + name + "\" takes no value, or true/false";
            return std::nullopt;
        }
        patch[name] = !value || *value == "true";
    } else if (name == "errorStatus" || name == "slowMs") {
        auto number = value ? parseNumber(*value) : std::nullopt;
        if (!number || *number != static_cast<long long>(*number)) {
            error = "fault \"" + name + "\" needs a whole number, e.g. " + name +
                    (name == "slowMs" ? "=9000" : "=500");
            return std::nullopt;
        }
        // Stored as an integer because applyFaultPatch refuses a floating-point 500.0. The range
        // is checked there too.
        patch[name] = static_cast<long long>(*number);
    } else if (name == "stop") {
        patch[name] = value ? nlohmann::json(*value) : nlohmann::json("both");
    } else if (name == "errorPaths") {
        nlohmann::json paths = nlohmann::json::array();
        std::string_view rest = value ? std::string_view(*value) : std::string_view();
        // "/a,/b" gives two paths, and a trailing comma adds none. A leading or doubled comma
        // gives an empty path, which applyFaultPatch refuses because it does not begin with "/".
        while (!rest.empty()) {
            auto comma = rest.find(',');
            paths.push_back(std::string(rest.substr(0, comma)));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        patch[name] = paths;
    } else {
        patch[name] = true; // let applyFaultPatch name the unknown fault
    }

    // A trial run on a scratch set. The checks do not depend on the faults already set, so a patch
    // that passes here passes later as well, which is why run() can ignore the result when it
    // applies one.
    FaultSet check;
    if (auto problem = applyFaultPatch(check, patch)) {
        error = *problem;
        return std::nullopt;
    }
    flag.patch = patch;
    if (flag.scheduled)
        flag.scheduled->patch = patch;
    return flag;
}

} // namespace ridesim
