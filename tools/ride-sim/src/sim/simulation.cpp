/*
 * Holds the state both peers read and derives each view of the ride from one clock. Frames come
 * from the timeline through frameAtClock; the trainer view adds its stop fault, and the service
 * view reads the clock one relay delay earlier. Starting a ride may swap the scenario and
 * timeline, which have to change together. The release archive is built on demand, and the request
 * and pairing logs are bounded.
 */
#include "sim/simulation.h"

#include <sodium.h>

#include "release/release_archive.h"

namespace ridesim {

// Relies on member declaration order: scenario_ exists before the timeline is built from it, and
// settings_ before clock_ and tokens_ read it, as the parameter has been moved from by then.
Simulation::Simulation(Scenario scenario, SimulationSettings settings, ReleaseSigner signer)
    : scenario_(std::make_unique<Scenario>(std::move(scenario))),
      timeline_(std::make_unique<RideTimeline>(*scenario_)), settings_(std::move(settings)),
      signer_(std::move(signer)), clock_(settings_.timeFactor), tokens_(settings_.accessTtlSeconds)
{
}

void Simulation::setPorts(int httpPort, int wsPort)
{
    httpPort_ = httpPort;
    wsPort_ = wsPort;
}

void Simulation::startRide(std::int64_t atMs, std::optional<Scenario> replacement)
{
    if (replacement) {
        // The new timeline is built before either member changes, and the old scenario is released
        // only after the old timeline is gone.
        auto next = std::make_unique<Scenario>(std::move(*replacement));
        timeline_ = std::make_unique<RideTimeline>(*next);
        scenario_ = std::move(next);
    }
    clock_.startAt(atMs);
    // The random part runs from 0 to 899999, so the code always has six digits, 100000 to 999999.
    pairingCode_ = std::to_string(100000 + randombytes_uniform(900000));
    ++rideNumber_;
}

// The setting wins over the scenario, and 2000 ms applies when neither gives a value. An explicit
// 0 counts as set and means no delay.
int Simulation::relayDelayMs() const
{
    if (settings_.relayDelayMs)
        return *settings_.relayDelayMs;
    return static_cast<int>(scenario_->relayDelayMs.value_or(2000));
}

std::optional<RideFrame> Simulation::frameAtClock(std::optional<double> clock) const
{
    if (!clock)
        return std::nullopt;
    RideFrame frame = timeline_->frameAt(*clock);
    // A manual stop overrides the timeline, which knows nothing of it and would still report an
    // interval.
    if (clock_.stoppedByHand()) {
        frame.state = "stopped";
        frame.interval = nullptr;
        frame.intervalIndex.reset();
    }
    return frame;
}

std::optional<RideFrame> Simulation::lanFrameAt(std::int64_t nowMs) const
{
    auto frame = frameAtClock(clock_.clockAt(nowMs));
    if (frame && faultsAt(nowMs).stopsLan())
        frame->state = "stopped";
    return frame;
}

RideFrame Simulation::lanFrameAtClock(double clockSeconds, std::int64_t nowMs) const
{
    // Passing a plain double always gives frameAtClock a reading, so the dereference cannot meet
    // an empty result.
    RideFrame frame = *frameAtClock(clockSeconds);
    if (faultsAt(nowMs).stopsLan())
        frame.state = "stopped";
    return frame;
}

std::optional<RideFrame> Simulation::serviceFrameAt(std::int64_t nowMs) const
{
    return frameAtClock(clock_.clockAt(nowMs - relayDelayMs()));
}

// Looks at the undelayed clock and ignores stop faults; a caller that wants those has to test them
// too, as activeRide does.
bool Simulation::rideRunningAt(std::int64_t nowMs) const
{
    auto frame = frameAtClock(clock_.clockAt(nowMs));
    return frame && frame->state != "stopped";
}

FaultSet Simulation::faultsAt(std::int64_t nowMs) const
{
    std::optional<double> elapsed;
    // Scenario faults are timed from the end of the countdown. With a 10-second countdown, clock
    // 25 gives 15 and clock 4 is held at 0; with no ride, elapsed stays empty.
    if (auto clock = clock_.clockAt(nowMs))
        elapsed = std::max(0.0, *clock - scenario_->countdownSeconds);
    return effectiveFaults(runtimeFaults_, scenario_->faults, elapsed);
}

// Archive bytes from the settings take precedence. Otherwise one is built and kept until the
// version changes, so the feed signs the same bytes that the download serves.
const std::string& Simulation::releaseArchive()
{
    if (!settings_.releaseArchive.empty())
        return settings_.releaseArchive;
    std::string version = settings_.releaseVersion.value_or("");
    if (builtArchive_.empty() || builtArchiveVersion_ != version) {
        builtArchive_ = buildReleaseArchive(version);
        builtArchiveVersion_ = version;
    }
    return builtArchive_;
}

void Simulation::record(RequestRecord request)
{
    requests_.push_back(std::move(request));
    // One entry is added per call, so dropping one from the front is enough to hold the log at
    // maxRecords, oldest out first.
    if (requests_.size() > maxRecords)
        requests_.pop_front();
}

void Simulation::record(PairingRecord pairing)
{
    pairings_.push_back(std::move(pairing));
    if (pairings_.size() > maxRecords)
        pairings_.pop_front();
}

} // namespace ridesim
