/*
 * Works out once when each route point is reached, then finds a position by binary search in that
 * table and linear interpolation between two points. Speed is constant between neighbouring
 * points. The route is held by reference and must outlive the track; positions need at least two
 * points.
 */
#include "ride/route_track.h"

#include <algorithm>
#include <cmath>

namespace ridesim {
namespace {

double gradeBetween(const RoutePointSpec& a, const RoutePointSpec& b)
{
    // Points at the same distance count as flat, which avoids a division by zero.
    double run = b.dist - a.dist;
    return run > 0 ? (b.ele - a.ele) / run * 100 : 0;
}

} // namespace

RouteTrack::RouteTrack(const RouteSpec& route) : route_(route)
{
    arrival_.push_back(0);
    for (std::size_t k = 1; k < route.points.size(); ++k) {
        double grade = gradeBetween(route.points[k - 1], route.points[k]);
        // A 5 % climb gives 0.6 of flat speed; a 10 % descent would give 1.8 and is capped at 1.6.
        // The lower limit keeps steep climbs from bringing the rider to a halt.
        double speed = route.flatSpeedMps * std::clamp(1 - grade * 0.08, 0.3, 1.6);
        arrival_.push_back(arrival_.back() + (route.points[k].dist - route.points[k - 1].dist) / speed);
    }
}

RoutePosition RouteTrack::positionAt(double rideSeconds) const
{
    const auto& pts = route_.points;
    if (rideSeconds >= arrival_.back()) {
        const auto& last = pts.back();
        return {last.dist, last.lat, last.lon, last.ele, gradeBetween(pts[pts.size() - 2], last)};
    }
    std::size_t k = std::upper_bound(arrival_.begin(), arrival_.end(), std::max(rideSeconds, 0.0)) -
                    arrival_.begin(); // first point not yet reached
    k = std::clamp<std::size_t>(k, 1, pts.size() - 1);
    const auto& a = pts[k - 1];
    const auto& b = pts[k];
    double span = arrival_[k] - arrival_[k - 1];
    // With arrivals 0, 100 and 300, second 150 gives k = 2 and f = 0.25. A leg that takes no time
    // counts as finished.
    double f = span > 0 ? std::clamp((rideSeconds - arrival_[k - 1]) / span, 0.0, 1.0) : 1.0;
    return {a.dist + (b.dist - a.dist) * f, a.lat + (b.lat - a.lat) * f, a.lon + (b.lon - a.lon) * f,
            a.ele + (b.ele - a.ele) * f, gradeBetween(a, b)};
}

SegmentStatus RouteTrack::segmentAt(double distanceMeters) const
{
    // The first match in plan order wins. A segment starting at 2000 m is approaching from 1500 m
    // and active from 2000 m up to, but not including, its end.
    for (const auto& segment : route_.plan["segments"]) {
        double start = segment["startDistanceMeters"].get<double>();
        double end = segment["endDistanceMeters"].get<double>();
        std::string name = segment["name"].get<std::string>();
        if (distanceMeters >= start && distanceMeters < end)
            return {name, "active", (distanceMeters - start) / (end - start)};
        if (distanceMeters >= start - approachMeters && distanceMeters < start)
            return {name, "approaching", 0};
    }
    return {};
}

} // namespace ridesim
