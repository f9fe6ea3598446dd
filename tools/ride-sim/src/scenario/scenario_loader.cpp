/*
 * Turns scenario text into a checked Scenario, or throws ScenarioError at the first thing wrong.
 * The text is parsed into a JSON tree, and a Reader pulls typed values from it while a pointer to
 * the current place travels along; on an error that pointer is looked up in the raw text to find
 * the line. Sections are read one after another, with intervals and the route handled by their own
 * helpers. The check that the ride has a length comes last because it depends on several sections.
 */
#include "scenario/scenario_loader.h"

#include <fstream>
#include <set>
#include <sstream>

#include "scenario/json_locator.h"

namespace ridesim {
namespace {

using nlohmann::json;
using Pointer = json::json_pointer;

// Reads typed values out of the document and reports the line of anything wrong.
class Reader {
  public:
    // The locator keeps only a view of the text, so the text must outlive the Reader.
    Reader(std::string_view text, std::string file) : locator_(text), file_(std::move(file)) {}

    [[noreturn]] void fail(const Pointer& at, const std::string& what) const
    {
        auto line = locator_.lineOf(at);
        // A missing key has no place in the text, so the search climbs to the nearest enclosing
        // value that has one. If /route/points is absent, the line of /route is reported, while
        // the message still names /route/points.
        for (auto p = at; !line && !p.empty(); p.pop_back())
            line = locator_.lineOf(p.parent_pointer());
        std::string where = at.empty() ? "" : " (" + at.to_string() + ")";
        throw ScenarioError(file_ + ":" + std::to_string(line.value_or(1)) + ": " + what + where);
    }

    // Doubles as the type check for the object, so callers run it before they look up keys. A
    // misspelt optional key fails here instead of silently giving the default.
    void onlyKeys(const json& object, const Pointer& at, const std::set<std::string>& allowed) const
    {
        if (!object.is_object())
            fail(at, "expected a JSON object");
        for (const auto& [key, value] : object.items())
            if (!allowed.contains(key))
                fail(at / key, "unknown field \"" + key + "\"");
    }

    // An absent key and an explicit null are treated alike: the fallback is returned, or the read
    // fails if there is none. The fallback is not checked against the minimum. With min 0, a value
    // of 0 passes unless minExclusive is set.
    double number(const json& object, const Pointer& at, const std::string& key,
                  std::optional<double> fallback, double min, bool minExclusive = false) const
    {
        if (!object.contains(key) || object[key].is_null()) {
            if (!fallback)
                fail(at, "missing number \"" + key + "\"");
            return *fallback;
        }
        const json& v = object[key];
        if (!v.is_number())
            fail(at / key, "\"" + key + "\" must be a number");
        double d = v.get<double>();
        if (d < min || (minExclusive && d == min))
            fail(at / key, "\"" + key + "\" must be " + (minExclusive ? "> " : ">= ") + trim(min));
        return d;
    }

    std::optional<double> optionalNumber(const json& object, const Pointer& at, const std::string& key,
                                         double min) const
    {
        if (!object.contains(key) || object[key].is_null())
            return std::nullopt;
        return number(object, at, key, std::nullopt, min);
    }

    std::string string(const json& object, const Pointer& at, const std::string& key,
                       std::optional<std::string> fallback) const
    {
        if (!object.contains(key) || object[key].is_null()) {
            if (!fallback)
                fail(at, "missing text \"" + key + "\"");
            return *fallback;
        }
        if (!object[key].is_string())
            fail(at / key, "\"" + key + "\" must be a text");
        return object[key].get<std::string>();
    }

    bool boolean(const json& object, const Pointer& at, const std::string& key) const
    {
        if (!object.contains(key) || object[key].is_null())
            return false;
        if (!object[key].is_boolean())
            fail(at / key, "\"" + key + "\" must be true or false");
        return object[key].get<bool>();
    }

    const json& array(const json& object, const Pointer& at, const std::string& key) const
    {
        // The result is a reference, so an absent list needs an empty array that outlives the
        // call; one static array serves all of them.
        static const json empty = json::array();
        if (!object.contains(key) || object[key].is_null())
            return empty;
        if (!object[key].is_array())
            fail(at / key, "\"" + key + "\" must be a list");
        return object[key];
    }

  private:
    static std::string trim(double d)
    {
        std::ostringstream out;
        out << d;
        return out.str();
    }

    JsonLocator locator_;
    std::string file_;
};

PlanStep readInterval(const Reader& r, const json& in, const Pointer& at)
{
    r.onlyKeys(in, at,
               {"label", "intervalType", "durationSeconds", "powerStartPct", "powerEndPct", "isFree",
                "isVoice", "kilojouleTarget", "hrTargetLowBpm", "hrTargetHighBpm"});
    PlanStep step;
    step.label = r.string(in, at, "label", "");
    step.intervalType = r.string(in, at, "intervalType", "steady");
    if (step.intervalType != "steady" && step.intervalType != "ramp")
        r.fail(at / "intervalType", "\"intervalType\" must be \"steady\" or \"ramp\"");
    step.durationSeconds = r.number(in, at, "durationSeconds", std::nullopt, 0, true);
    step.isFree = r.boolean(in, at, "isFree");
    step.isVoice = r.boolean(in, at, "isVoice");
    // A free interval may leave its start power out and gets 0; any other interval must state it.
    // The end power falls back to the start power, so a start of 80 alone gives a flat 80 to 80,
    // even for a ramp.
    step.powerStartPct =
        r.number(in, at, "powerStartPct", step.isFree ? std::optional(0.0) : std::nullopt, 0);
    step.powerEndPct = r.number(in, at, "powerEndPct", step.powerStartPct, 0);
    step.kilojouleTarget = r.optionalNumber(in, at, "kilojouleTarget", 0);
    step.hrTargetLowBpm = r.optionalNumber(in, at, "hrTargetLowBpm", 30);
    step.hrTargetHighBpm = r.optionalNumber(in, at, "hrTargetHighBpm", 30);
    // A low bound may stand alone, but a high bound needs a low one. As fail does not return, the
    // next check can dereference both.
    if (step.hrTargetHighBpm && !step.hrTargetLowBpm)
        r.fail(at / "hrTargetHighBpm", "\"hrTargetHighBpm\" needs \"hrTargetLowBpm\"");
    if (step.hrTargetHighBpm && *step.hrTargetHighBpm < *step.hrTargetLowBpm)
        r.fail(at / "hrTargetHighBpm", "\"hrTargetHighBpm\" must not be below \"hrTargetLowBpm\"");

    // The record starts as a copy of the input, then takes the resolved type, duration and powers,
    // so defaults chosen above show up in it too. Other fields stay as written, and absent ones
    // stay absent.
    step.fields = in;
    step.fields["intervalType"] = step.intervalType;
    step.fields["durationSeconds"] = step.durationSeconds;
    step.fields["powerStartPct"] = step.powerStartPct;
    step.fields["powerEndPct"] = step.powerEndPct;
    return step;
}

RouteSpec readRoute(const Reader& r, const json& in, const Pointer& at)
{
    r.onlyKeys(in, at, {"flatSpeedMps", "points", "segments", "landmarks"});
    RouteSpec route;
    route.flatSpeedMps = r.number(in, at, "flatSpeedMps", 9.0, 0, true);
    const json& points = r.array(in, at, "points");
    if (points.size() < 2)
        r.fail(at / "points", "a route needs at least 2 points");
    // The box starts inside out, at the opposite limits, so the first point sets all four sides.
    // Latitudes 46 and 47 then give minLat 46 and maxLat 47.
    double minLat = 90, maxLat = -90, minLon = 180, maxLon = -180;
    for (std::size_t k = 0; k < points.size(); ++k) {
        Pointer p = at / "points" / k;
        r.onlyKeys(points[k], p, {"lat", "lon", "ele", "dist"});
        RoutePointSpec point{r.number(points[k], p, "lat", std::nullopt, -90),
                             r.number(points[k], p, "lon", std::nullopt, -180),
                             r.number(points[k], p, "ele", std::nullopt, -500),
                             r.number(points[k], p, "dist", std::nullopt, 0)};
        // Reader::number only knows a lower limit, so the upper ones are checked here.
        if (point.lat > 90)
            r.fail(p / "lat", "\"lat\" must be <= 90");
        if (point.lon > 180)
            r.fail(p / "lon", "\"lon\" must be <= 180");
        // Equal distances on neighbouring points are allowed; only a step back fails. This makes
        // the last distance the largest, which is why it can serve as the route length.
        if (!route.points.empty() && point.dist < route.points.back().dist)
            r.fail(p / "dist", "\"dist\" must not decrease along the route");
        minLat = std::min(minLat, point.lat), maxLat = std::max(maxLat, point.lat);
        minLon = std::min(minLon, point.lon), maxLon = std::max(maxLon, point.lon);
        route.points.push_back(point);
    }
    route.totalDistanceMeters = route.points.back().dist;
    if (route.totalDistanceMeters <= 0)
        r.fail(at / "points", "the route must have a length > 0");

    std::set<std::string> ids;
    const json& segments = r.array(in, at, "segments");
    for (std::size_t k = 0; k < segments.size(); ++k) {
        Pointer p = at / "segments" / k;
        r.onlyKeys(segments[k], p,
                   {"id", "name", "startDistanceMeters", "endDistanceMeters", "climbCategory"});
        std::string id = r.string(segments[k], p, "id", std::nullopt);
        if (!ids.insert(id).second)
            r.fail(p / "id", "segment id \"" + id + "\" is used twice");
        r.string(segments[k], p, "name", std::nullopt);
        double start = r.number(segments[k], p, "startDistanceMeters", std::nullopt, 0);
        double end = r.number(segments[k], p, "endDistanceMeters", std::nullopt, 0);
        if (end <= start || end > route.totalDistanceMeters)
            r.fail(p / "endDistanceMeters", "a segment must end after its start and within the route");
        // The upper limit is tested first, so only values from 0 to 5 reach the cast to int. There
        // 2.5 becomes 2, differs from the original and fails.
        if (auto category = r.optionalNumber(segments[k], p, "climbCategory", 0);
            category && (*category > 5 || *category != static_cast<int>(*category)))
            r.fail(p / "climbCategory", "\"climbCategory\" must be a whole number from 0 to 5");
    }
    const json& landmarks = r.array(in, at, "landmarks");
    for (std::size_t k = 0; k < landmarks.size(); ++k) {
        Pointer p = at / "landmarks" / k;
        r.onlyKeys(landmarks[k], p, {"lat", "lon", "name", "onRoute"});
        r.number(landmarks[k], p, "lat", std::nullopt, -90);
        r.number(landmarks[k], p, "lon", std::nullopt, -180);
        r.string(landmarks[k], p, "name", std::nullopt);
        r.boolean(landmarks[k], p, "onRoute");
    }

    // Points, segments and landmarks go in as they were read, next to the box and the length
    // computed here. flatSpeedMps is left out and stays on the RouteSpec. An absent segment or
    // landmark list appears as an empty list, not as null.
    route.plan = {
        {"points", points},
        {"boundingBox", {{"minLat", minLat}, {"maxLat", maxLat}, {"minLon", minLon}, {"maxLon", maxLon}}},
        {"totalDistanceMeters", route.totalDistanceMeters},
        {"segments", segments},
        {"landmarks", landmarks}};
    return route;
}

} // namespace

Scenario parseScenario(std::string_view text, const std::string& file)
{
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        JsonLocator locator(text);
        std::string what = e.what();
        // The library's message opens with its own error id and position. The line is already
        // given here, so the text is cut to start at "syntax error", or kept whole if those words
        // are not found.
        if (auto colon = what.find("syntax error"); colon != std::string::npos)
            what = what.substr(colon);
        // e.byte counts from 1 and the locator from 0, so byte 12 is offset 11. The guard keeps a
        // 0 from wrapping round in unsigned arithmetic.
        throw ScenarioError(file + ":" + std::to_string(locator.lineAtOffset(e.byte > 0 ? e.byte - 1 : 0)) +
                            ": not valid JSON: " + what);
    }

    Reader r(text, file);
    const Pointer root;
    r.onlyKeys(doc, root,
               {"name", "rider", "countdownSeconds", "intervalCountdownSeconds", "workoutPlan",
                "durationSeconds", "basePowerPct", "messages", "ghosts", "route", "faults", "relayDelayMs"});

    Scenario s;
    s.file = file;
    s.name = r.string(doc, root, "name", std::nullopt);
    // A rider given as null is not treated as absent: it fails the object check in onlyKeys.
    // Values omitted inside the section keep the defaults of the Rider struct.
    if (doc.contains("rider")) {
        const json& rider = doc["rider"];
        Pointer at = root / "rider";
        r.onlyKeys(rider, at, {"ftp", "fthr", "restingHeartRate", "email"});
        s.rider.ftp = r.number(rider, at, "ftp", s.rider.ftp, 0, true);
        s.rider.fthr = r.number(rider, at, "fthr", s.rider.fthr, 0, true);
        s.rider.restingHeartRate = r.number(rider, at, "restingHeartRate", s.rider.restingHeartRate, 20);
        s.rider.email = r.string(rider, at, "email", s.rider.email);
    }
    s.countdownSeconds = r.number(doc, root, "countdownSeconds", s.countdownSeconds, 0);
    s.intervalCountdownSeconds = r.number(doc, root, "intervalCountdownSeconds", 0.0, 0);
    s.basePowerPct = r.number(doc, root, "basePowerPct", s.basePowerPct, 0, true);
    if (doc.contains("durationSeconds"))
        s.durationSeconds = r.number(doc, root, "durationSeconds", {}, 0, true);
    s.relayDelayMs = r.optionalNumber(doc, root, "relayDelayMs", 0);

    if (doc.contains("workoutPlan")) {
        const json& plan = doc["workoutPlan"];
        Pointer at = root / "workoutPlan";
        r.onlyKeys(plan, at, {"intervals", "isBaseRide", "isSteadyPower", "steadyPowerPct"});
        const json& intervals = r.array(plan, at, "intervals");
        for (std::size_t k = 0; k < intervals.size(); ++k)
            s.intervals.push_back(readInterval(r, intervals[k], at / "intervals" / k));
        s.isBaseRide = r.boolean(plan, at, "isBaseRide");
        s.isSteadyPower = r.boolean(plan, at, "isSteadyPower");
        s.steadyPowerPct = r.optionalNumber(plan, at, "steadyPowerPct", 0);
        if (s.isSteadyPower && !s.steadyPowerPct)
            r.fail(at, "a steady-power plan needs \"steadyPowerPct\"");
        // Only a base ride may come without intervals; a steady-power plan must list them as well.
        if (intervals.empty() && !s.isBaseRide)
            r.fail(at / "intervals", "a workout plan needs intervals");
    }

    const json& messages = r.array(doc, root, "messages");
    for (std::size_t k = 0; k < messages.size(); ++k) {
        Pointer at = root / "messages" / k;
        r.onlyKeys(messages[k], at, {"atSeconds", "message"});
        s.messages.push_back({r.number(messages[k], at, "atSeconds", std::nullopt, 0),
                              r.string(messages[k], at, "message", std::nullopt)});
    }

    const json& ghosts = r.array(doc, root, "ghosts");
    for (std::size_t k = 0; k < ghosts.size(); ++k) {
        Pointer at = root / "ghosts" / k;
        const json& g = ghosts[k];
        r.onlyKeys(g, at,
                   {"atSeconds", "visibleSeconds", "durationSeconds", "powerStartPct", "powerEndPct",
                    "intervalType"});
        GhostBlock ghost;
        ghost.atSeconds = r.number(g, at, "atSeconds", std::nullopt, 0);
        ghost.durationSeconds = r.number(g, at, "durationSeconds", std::nullopt, 0, true);
        // A ghost stays visible for its own duration unless told otherwise, so the duration has to
        // be read first: durationSeconds 30 alone gives visibleSeconds 30.
        ghost.visibleSeconds = r.number(g, at, "visibleSeconds", ghost.durationSeconds, 0, true);
        ghost.powerStartPct = r.number(g, at, "powerStartPct", std::nullopt, 0);
        ghost.powerEndPct = r.number(g, at, "powerEndPct", ghost.powerStartPct, 0);
        ghost.intervalType = r.string(g, at, "intervalType", "steady");
        s.ghosts.push_back(ghost);
    }

    if (doc.contains("route"))
        s.route = readRoute(r, doc["route"], root / "route");

    const json& faults = r.array(doc, root, "faults");
    for (std::size_t k = 0; k < faults.size(); ++k) {
        Pointer at = root / "faults" / k;
        r.onlyKeys(faults[k], at, {"atSeconds", "durationSeconds", "set"});
        ScheduledFault fault;
        fault.atSeconds = r.number(faults[k], at, "atSeconds", std::nullopt, 0);
        fault.durationSeconds = r.optionalNumber(faults[k], at, "durationSeconds", 0);
        if (!faults[k].contains("set"))
            r.fail(at, "missing object \"set\" with the faults to switch on");
        // The patch is tried on a throwaway set, so a bad one is reported at load time with its
        // line. What gets stored is the raw patch, not the probe.
        FaultSet probe;
        if (auto problem = applyFaultPatch(probe, faults[k]["set"]))
            r.fail(at / "set", *problem);
        fault.patch = faults[k]["set"];
        s.faults.push_back(fault);
    }

    // An interval must be longer than 0, so the sum is 0 just when there are none. A base ride
    // without intervals thus needs durationSeconds or a route to get a length.
    double planned = 0;
    for (const auto& step : s.intervals)
        planned += step.durationSeconds;
    if (planned <= 0 && !s.durationSeconds && !s.route)
        r.fail(root,
               "the ride has no length: give \"workoutPlan\" intervals, \"durationSeconds\" or a \"route\"");
    return s;
}

// A file that cannot be opened fails without a line number, as there is no text to point into. The
// string passed on is a temporary that lives until parseScenario returns, which covers the
// Reader's view of it.
Scenario loadScenarioFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ScenarioError(path.string() + ": cannot read the scenario file");
    std::ostringstream text;
    text << in.rdbuf();
    return parseScenario(text.str(), path.string());
}

// An existing path wins over a packaged scenario. Otherwise a name such as climb becomes
// climb.json in the packaged folder, while one that already has an extension is used as it is. If
// neither exists, the argument comes back unchanged, so the loader's error shows what the caller
// typed.
std::filesystem::path resolveScenarioPath(const std::string& nameOrPath)
{
    std::filesystem::path path(nameOrPath);
    if (std::filesystem::exists(path))
        return path;
    std::filesystem::path packaged = std::filesystem::path(RIDE_SIM_SCENARIO_DIR) / nameOrPath;
    if (!packaged.has_extension())
        packaged += ".json";
    return std::filesystem::exists(packaged) ? packaged : path;
}

} // namespace ridesim
