#pragma once

#include <string>
#include <vector>

#include "scenario/scenario.h"

namespace ridesim {

struct RoutePosition {
    double distanceMeters = 0;
    double lat = 0, lon = 0, ele = 0;
    double gradePct = 0;
};

struct SegmentStatus {
    std::string name;
    std::string state; // "approaching", "active" or empty
    double progress = 0;
};

// Where a rider is along a route after some seconds of riding: slower uphill, faster downhill.
class RouteTrack {
  public:
    static constexpr double approachMeters = 500;

    explicit RouteTrack(const RouteSpec& route);

    RoutePosition positionAt(double rideSeconds) const;
    double finishSeconds() const { return arrival_.back(); }
    SegmentStatus segmentAt(double distanceMeters) const;

  private:
    const RouteSpec& route_;
    std::vector<double> arrival_; // seconds at which each point is reached
};

} // namespace ridesim
