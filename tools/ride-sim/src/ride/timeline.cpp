/*
 * Computes any moment of a ride directly from the scenario and a clock value, keeping no progress
 * between calls, so equal clock values give equal frames. The clock covers the count-down first;
 * after it, whole elapsed seconds select an intensity, from which power, heart rate and energy
 * follow. The intensity comes from the interval under way or, where none applies, from steady
 * power, then the route's grade, then the base level. The scenario is held by reference and must
 * outlive the timeline.
 */
#include "ride/timeline.h"

#include <algorithm>
#include <cmath>

namespace ridesim {
namespace {

using nlohmann::json;

double round1(double v)
{
    return std::round(v * 10) / 10;
}

// Small steady wobble so that the numbers look ridden, identical for identical times.
double wobble(double t)
{
    // The two sines add up to 5 % at most, so 200 W stays between 190 and 210 W.
    return 0.03 * std::sin(t * 1.7) + 0.02 * std::sin(t * 0.37 + 1.1);
}

} // namespace

RideTimeline::RideTimeline(const Scenario& scenario) : scenario_(scenario)
{
    if (scenario.route)
        track_.emplace(*scenario.route);
    double planned = 0;
    for (const auto& step : scenario.intervals)
        planned += step.durationSeconds;
    // An explicit duration beats the sum of the intervals, which beats the route's finish time
    // rounded up to a whole second.
    if (scenario.durationSeconds)
        length_ = *scenario.durationSeconds;
    else if (planned > 0)
        length_ = planned;
    else if (track_)
        length_ = std::ceil(track_->finishSeconds());
}

// Intervals lie end to end and each excludes its end. With lengths 60 and 30, second 59 is in
// interval 0, 60 in interval 1 and 90 in none. An interval of zero length is never chosen.
std::optional<int> RideTimeline::intervalAt(double elapsed) const
{
    double start = 0;
    for (std::size_t k = 0; k < scenario_.intervals.size(); ++k) {
        start += scenario_.intervals[k].durationSeconds;
        if (elapsed < start)
            return static_cast<int>(k);
    }
    return std::nullopt;
}

double RideTimeline::intervalStart(int index) const
{
    double start = 0;
    for (int k = 0; k < index; ++k)
        start += scenario_.intervals[k].durationSeconds;
    return start;
}

RideTimeline::Intensity RideTimeline::intensityAt(double elapsed) const
{
    const Rider& rider = scenario_.rider;
    if (auto index = intervalAt(elapsed)) {
        const PlanStep& step = scenario_.intervals[*index];
        double into = elapsed - intervalStart(*index);
        // A free interval has a power to ride at but no target, so the sample carries no target
        // fields.
        if (step.isFree)
            return {scenario_.basePowerPct, std::nullopt};
        if (step.kilojouleTarget) {
            // Spreads the energy evenly over the interval: 60 kJ in 300 s is 200 W, or 80 % at an
            // FTP of 250.
            double pct = *step.kilojouleTarget * 1000 / step.durationSeconds / rider.ftp * 100;
            return {pct, pct};
        }
        // A ramp from 50 to 100 % over 200 s stands at 62.5 % after 50 s; other types hold their
        // start value.
        double pct =
            step.intervalType == "ramp"
                ? step.powerStartPct + (step.powerEndPct - step.powerStartPct) * into / step.durationSeconds
                : step.powerStartPct;
        // A heart-rate interval without a power value would otherwise show a rider who does not
        // pedal.
        if (step.hrTargetLowBpm && pct <= 0)
            pct = 70;
        return {pct, pct};
    }
    if (scenario_.isSteadyPower)
        return {*scenario_.steadyPowerPct, scenario_.steadyPowerPct};
    if (track_) {
        double grade = track_->positionAt(elapsed).gradePct;
        // A 5 % climb raises the base power by 30 %; the limits are reached at 10 % up and 10 %
        // down. No target is given, since the terrain sets the effort.
        return {scenario_.basePowerPct * std::clamp(1 + grade * 0.06, 0.4, 1.6), std::nullopt};
    }
    return {scenario_.basePowerPct, std::nullopt};
}

double RideTimeline::heartRateAt(double elapsed) const
{
    const Rider& rider = scenario_.rider;
    auto hrFor = [&](double pct) {
        double span = rider.fthr - rider.restingHeartRate;
        // With a resting rate of 50 and a threshold of 170, 100 % power gives 50 + 120 * 0.95 =
        // 164. The upper limit of 1.1 lets hard efforts go above threshold.
        return rider.restingHeartRate + span * std::clamp(0.35 + 0.6 * pct / 100, 0.3, 1.1);
    };
    // The heart follows effort with a lag: a weighted look back over the last 40 seconds.
    double sum = 0, weights = 0;
    // Takes a sample every 5 seconds; the present weighs 1 and 20 seconds ago about 0.37. Times
    // before the start are read as second 0.
    for (int back = 0; back <= 40; back += 5) {
        double w = std::exp(-back / 20.0);
        sum += w * hrFor(intensityAt(std::max(0.0, elapsed - back)).powerPct);
        weights += w;
    }
    double hr = sum / weights;
    if (auto index = intervalAt(elapsed); index && scenario_.intervals[*index].hrTargetLowBpm) {
        const PlanStep& step = scenario_.intervals[*index];
        // Aims for the middle of the range, 135 for 130 to 140, or 5 beats above the lower limit
        // when there is no upper one.
        double aim = step.hrTargetHighBpm ? (*step.hrTargetLowBpm + *step.hrTargetHighBpm) / 2
                                          : *step.hrTargetLowBpm + 5;
        double into = elapsed - intervalStart(*index);
        // Closes the gap to the aim gradually from the interval's start; about 37 % of it is left
        // after 30 seconds.
        hr = aim + (hr - aim) * std::exp(-into / 30);
    }
    return hr;
}

double RideTimeline::kilojoulesBetween(double from, double to) const
{
    double joules = 0;
    // Steps through whole seconds and shortens the last one: 0 to 2.5 adds 1, 1 and 0.5 seconds.
    // It uses the intensity without the wobble, and the work grows with the time covered.
    for (double t = from; t < to; t += 1)
        joules += intensityAt(t).powerPct / 100 * scenario_.rider.ftp * std::min(1.0, to - t);
    return joules / 1000;
}

json RideTimeline::sampleAt(double elapsed) const
{
    const Rider& rider = scenario_.rider;
    Intensity intensity = intensityAt(elapsed);
    // The wobble affects the shown power only; the targets and the energy stay smooth.
    double power = std::max(0.0, intensity.powerPct / 100 * rider.ftp * (1 + wobble(elapsed)));
    json sample = {{"elapsedSeconds", elapsed},
                   {"power", std::lround(power)},
                   {"cadence", std::lround(88 + 4 * std::sin(elapsed * 0.21))},
                   {"heartRate", std::lround(heartRateAt(elapsed))},
                   {"heartRateStale", false},
                   {"ftp", rider.ftp},
                   {"fthr", rider.fthr},
                   {"kilojoules", round1(kilojoulesBetween(0, elapsed))},
                   {"countdownSeconds", 0}};
    if (intensity.targetPct) {
        sample["targetPct"] = round1(*intensity.targetPct);
        sample["targetPower"] = std::lround(*intensity.targetPct / 100 * rider.ftp);
    }
    if (auto index = intervalAt(elapsed)) {
        const PlanStep& step = scenario_.intervals[*index];
        double into = elapsed - intervalStart(*index);
        double remaining = step.durationSeconds - into;
        sample["intervalElapsedSeconds"] = into;
        sample["intervalRemainingSeconds"] = remaining;
        sample["intervalKilojoules"] = round1(kilojoulesBetween(intervalStart(*index), elapsed));
        auto next = static_cast<std::size_t>(*index + 1);
        // A setting of 0 turns the announcement off. It is also left out before a free interval
        // and at the end of the plan; then the 0 set above stands.
        if (scenario_.intervalCountdownSeconds > 0 && remaining <= scenario_.intervalCountdownSeconds &&
            next < scenario_.intervals.size() && !scenario_.intervals[next].isFree) {
            // Rounded up, so 3.2 seconds left show as 4.
            sample["countdownSeconds"] = std::ceil(remaining);
            sample["countdownNextLabel"] = scenario_.intervals[next].label;
            sample["countdownNextPowerPct"] = scenario_.intervals[next].powerStartPct;
        }
    }
    if (track_) {
        RoutePosition at = track_->positionAt(elapsed);
        // Looked up with the unrounded distance, so rounding for display cannot move the rider
        // across a segment border.
        SegmentStatus segment = track_->segmentAt(at.distanceMeters);
        sample["routeDistanceMeters"] = round1(at.distanceMeters);
        sample["routeTotalDistance"] = scenario_.route->totalDistanceMeters;
        sample["routeGradePct"] = round1(at.gradePct);
        sample["routeLat"] = at.lat;
        sample["routeLon"] = at.lon;
        if (!segment.state.empty()) {
            sample["segmentName"] = segment.name;
            sample["segmentState"] = segment.state;
            sample["segmentProgress"] = std::round(segment.progress * 1000) / 1000;
        }
    }
    return sample;
}

json RideTimeline::countdownSample(double clockSeconds) const
{
    const Rider& rider = scenario_.rider;
    // Rounding up means a 5-second count-down shows 5 at clock 0 and 1 at clock 4.2. As frameAt
    // calls this only before the count-down ends, 0 is not shown here.
    json sample = {{"elapsedSeconds", 0},
                   {"power", 0},
                   {"cadence", 0},
                   {"heartRate", std::lround(rider.restingHeartRate + 10)},
                   {"heartRateStale", false},
                   {"ftp", rider.ftp},
                   {"fthr", rider.fthr},
                   {"kilojoules", 0},
                   {"countdownSeconds", std::ceil(scenario_.countdownSeconds - clockSeconds)}};
    if (!scenario_.intervals.empty()) {
        sample["countdownNextLabel"] = scenario_.intervals.front().label;
        sample["countdownNextPowerPct"] = scenario_.intervals.front().powerStartPct;
    }
    return sample;
}

RideFrame RideTimeline::frameAt(double clockSeconds) const
{
    RideFrame frame;
    frame.countdown = nullptr;
    frame.interval = nullptr;
    // Makes a frame without messages carry an empty array instead of null.
    frame.events = json::array();
    if (clockSeconds < scenario_.countdownSeconds) {
        frame.state = "countdown";
        frame.trainerData = countdownSample(clockSeconds);
        frame.countdown = {{"secondsRemaining", frame.trainerData["countdownSeconds"]}, {"startsAt", "ride"}};
        return frame;
    }
    // Whole seconds keep the sample steady between ticks: with a 10-second count-down, clock 72.9
    // gives second 62.
    double elapsed = std::floor(clockSeconds - scenario_.countdownSeconds);
    frame.state = elapsed >= length_ ? "stopped" : "started";
    // Later frames stay pinned to the ride's end, so with a length of 60 second 62 repeats the
    // sample of second 60.
    elapsed = std::min(elapsed, length_);
    frame.elapsedSeconds = elapsed;
    frame.trainerData = sampleAt(elapsed);
    // Collects every message due so far, not just the new ones, so a caller that skipped frames
    // misses none.
    for (const auto& message : scenario_.messages)
        if (message.atSeconds <= elapsed)
            frame.events.push_back({{"elapsedSeconds", message.atSeconds}, {"message", message.message}});
    // A stopped frame leaves the interval null and its index unset.
    if (frame.state == "stopped")
        return frame;

    if (auto index = intervalAt(elapsed)) {
        const PlanStep& step = scenario_.intervals[*index];
        frame.intervalIndex = *index;
        frame.interval = {{"index", *index},
                          {"label", step.label},
                          {"intervalElapsedSeconds", elapsed - intervalStart(*index)},
                          {"isFree", step.isFree},
                          {"isVoiceInterval", step.isVoice}};
        if (step.kilojouleTarget)
            frame.interval["kilojouleTarget"] = *step.kilojouleTarget;
        if (step.hrTargetLowBpm)
            frame.interval["hrTargetLowBpm"] = *step.hrTargetLowBpm;
        if (step.hrTargetHighBpm)
            frame.interval["hrTargetHighBpm"] = *step.hrTargetHighBpm;
    }
    return frame;
}

json RideTimeline::workoutPlan() const
{
    // lanMessages takes null to mean that there is no plan to send.
    if (!scenario_.hasPlan())
        return nullptr;
    json intervals = json::array();
    for (const auto& step : scenario_.intervals)
        intervals.push_back(step.fields);
    json plan = {{"intervals", intervals}};
    if (scenario_.isBaseRide)
        plan["isBaseRide"] = true;
    if (scenario_.isSteadyPower) {
        plan["isSteadyPower"] = true;
        plan["steadyPowerPct"] = *scenario_.steadyPowerPct;
    }
    return plan;
}

json RideTimeline::ghostsAt(double clockSeconds, std::int64_t rideStartWallMs, double timeFactor) const
{
    json ghosts = json::array();
    // Not rounded down as in frameAt, so ghosts can appear and vanish within a second.
    double elapsed = clockSeconds - scenario_.countdownSeconds;
    for (const auto& ghost : scenario_.ghosts) {
        if (elapsed < ghost.atSeconds || elapsed >= ghost.atSeconds + ghost.visibleSeconds)
            continue;
        // Ride seconds are divided by the time factor to get wall time, so the factor must not be
        // 0. With a count-down of 10, a ghost at 50 and a factor of 4, it starts 15000 ms after
        // the ride's start.
        auto startedAt = rideStartWallMs +
                         std::llround((scenario_.countdownSeconds + ghost.atSeconds) / timeFactor * 1000);
        ghosts.push_back({{"startedAt", startedAt},
                          {"expiresAt", startedAt + std::llround(ghost.visibleSeconds / timeFactor * 1000)},
                          {"durationSeconds", ghost.durationSeconds},
                          {"powerStartPct", ghost.powerStartPct},
                          {"powerEndPct", ghost.powerEndPct},
                          {"intervalType", ghost.intervalType}});
    }
    return ghosts;
}

json RideTimeline::routePlan() const
{
    return scenario_.route ? scenario_.route->plan : json(nullptr);
}

} // namespace ridesim
