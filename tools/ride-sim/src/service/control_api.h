#pragma once

#include <cstdint>

#include "service/http_types.h"
#include "sim/simulation.h"

namespace ridesim {

// The simulator's own loopback endpoint under "/sim/": start and stop rides, switch faults, mint
// sessions, and report what the product sent. POST bodies must be JSON (so a web page cannot post here).
class ControlApi {
  public:
    explicit ControlApi(Simulation& sim) : sim_(sim) {}

    HttpResponse handle(const HttpRequest& request, std::int64_t nowMs);

  private:
    nlohmann::json status(std::int64_t nowMs) const;
    HttpResponse startRide(const nlohmann::json& body, std::int64_t nowMs);
    HttpResponse stopRide(const nlohmann::json& body, std::int64_t nowMs);
    HttpResponse mintSession(const nlohmann::json& body, std::int64_t nowMs);
    HttpResponse configureSignIn(const nlohmann::json& body);
    HttpResponse configureRelease(const nlohmann::json& body);

    Simulation& sim_;
};

} // namespace ridesim
