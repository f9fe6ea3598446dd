#pragma once

namespace orvane {

// A rectangle in logical points, from the top-left corner of the window (or display) it lies in.
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

} // namespace orvane
