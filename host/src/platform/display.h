#pragma once

#include <cstdint>

namespace orvane {

// A display as the shell reports it: physical pixels, origin at the top-left of the primary
// display, y growing downwards.
struct Display {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t work_x = 0; // the work area: the part not covered by panels and docks
    std::int32_t work_y = 0;
    std::uint32_t work_width = 0;
    std::uint32_t work_height = 0;
    double scale = 1.0; // physical pixels per logical point
};

} // namespace orvane
