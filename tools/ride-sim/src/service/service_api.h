#pragma once

#include <cstdint>

#include "service/http_types.h"
#include "sim/simulation.h"

namespace ridesim {

// The training service's HTTP side: the API, the browser sign-in page and the release feed, with the
// service faults applied.
class ServiceApi {
  public:
    explicit ServiceApi(Simulation& sim) : sim_(sim) {}

    HttpResponse handle(const HttpRequest& request, std::int64_t nowMs);

    static std::string archiveName(const std::string& version);

  private:
    HttpResponse route(const HttpRequest& request, std::int64_t nowMs, const std::string& auth);
    HttpResponse rideStream(std::int64_t nowMs);
    HttpResponse activeRide(std::int64_t nowMs);
    HttpResponse refresh(const HttpRequest& request, std::int64_t nowMs);
    HttpResponse signInPage(const HttpRequest& request, std::int64_t nowMs);
    HttpResponse releaseFeed(std::int64_t nowMs);
    HttpResponse releaseDownload(const std::string& path);

    Simulation& sim_;
};

} // namespace ridesim
