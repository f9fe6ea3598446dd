#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "faults/fault_set.h"
#include "release/release_signer.h"
#include "ride/ride_clock.h"
#include "ride/timeline.h"
#include "scenario/scenario.h"
#include "service/sign_in_page.h"
#include "service/token_issuer.h"

namespace ridesim {

struct SimulationSettings {
    double timeFactor = 1;
    std::optional<int> relayDelayMs; // overrides the scenario's
    int accessTtlSeconds = 900;
    std::optional<std::string> releaseVersion = "0.4.102"; // none: the feed answers 204
    std::string releaseArchive;                            // empty: a stand-in archive is built
    SignInMode signInMode = SignInMode::page;
    // The sign-in page sends the app's `state` back with the tokens; off plays a service that
    // does not.
    bool echoState = true;
    std::optional<std::string> email; // overrides the scenario rider's
};

// A request that reached the service, as the control endpoint reports it (never its tokens).
struct RequestRecord {
    std::int64_t atMs = 0;
    std::string method;
    std::string path;
    int status = 0;
    std::string auth; // "none", "valid", "expired" or "invalid"
};

struct PairingRecord {
    std::int64_t atMs = 0;
    std::string code;
    bool accepted = false;
};

// Everything both peers share: the ride being played, faults, tokens, the release, and what the
// product has sent. Used from one thread.
class Simulation {
  public:
    static constexpr std::size_t maxRecords = 2000;

    Simulation(Scenario scenario, SimulationSettings settings, ReleaseSigner signer);

    void setPorts(int httpPort, int wsPort);
    int httpPort() const { return httpPort_; }
    int wsPort() const { return wsPort_; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(httpPort_); }

    // The ride.
    void startRide(std::int64_t atMs, std::optional<Scenario> replacement = {});
    void stopRide(std::int64_t nowMs) { clock_.stopAt(nowMs); }
    const RideTimeline& timeline() const { return *timeline_; }
    const Scenario& scenario() const { return *scenario_; }
    const RideClock& clock() const { return clock_; }
    int relayDelayMs() const;
    // The trainer app's view: nullopt while no ride has begun.
    std::optional<RideFrame> lanFrameAt(std::int64_t nowMs) const;
    // The trainer app's view at a given ride clock, with the faults of `nowMs`.
    RideFrame lanFrameAtClock(double clockSeconds, std::int64_t nowMs) const;
    // The service's view, one relay delay behind the trainer app.
    std::optional<RideFrame> serviceFrameAt(std::int64_t nowMs) const;
    bool rideRunningAt(std::int64_t nowMs) const;
    const std::string& pairingCode() const { return pairingCode_; }
    std::uint64_t rideNumber() const { return rideNumber_; }

    // Faults.
    FaultSet faultsAt(std::int64_t nowMs) const;
    FaultSet& runtimeFaults() { return runtimeFaults_; }

    // Accounts and sign-in.
    TokenIssuer& tokens() { return tokens_; }
    const SimulationSettings& settings() const { return settings_; }
    SimulationSettings& settings() { return settings_; }
    std::string email() const { return settings_.email.value_or(scenario_->rider.email); }

    // Releases.
    const ReleaseSigner& signer() const { return signer_; }
    const std::string& releaseArchive();
    bool badSignature = false;

    // What the product sent.
    void record(RequestRecord request);
    void record(PairingRecord pairing);
    const std::deque<RequestRecord>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    const std::deque<PairingRecord>& pairings() const { return pairings_; }

  private:
    std::optional<RideFrame> frameAtClock(std::optional<double> clock) const;

    std::unique_ptr<Scenario> scenario_;
    std::unique_ptr<RideTimeline> timeline_;
    SimulationSettings settings_;
    ReleaseSigner signer_;
    RideClock clock_;
    FaultSet runtimeFaults_;
    TokenIssuer tokens_;
    std::string pairingCode_;
    std::uint64_t rideNumber_ = 0;
    std::string builtArchive_;
    std::string builtArchiveVersion_;
    std::deque<RequestRecord> requests_;
    std::deque<PairingRecord> pairings_;
    int httpPort_ = 0;
    int wsPort_ = 0;
};

} // namespace ridesim
