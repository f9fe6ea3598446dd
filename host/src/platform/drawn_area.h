#pragma once

#include <vector>

namespace orvane {

// A box of a window that its page draws in, in logical points of the window.
struct DrawnBox {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const DrawnBox&) const = default;
};

// What a page draws: the union of its boxes; empty when it draws nothing.
using DrawnArea = std::vector<DrawnBox>;

} // namespace orvane
