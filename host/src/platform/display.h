#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane {

// A display as the shell reports it: physical pixels, origin at the top-left of the primary
// display, y growing downwards.
struct Display {
    std::string name{}; // readable and stable across runs, unique among the connected displays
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

// The names the displays go by, in the order the desktop lists them, from what each reports
// (its manufacturer and model; on X11 the model is the output's name). A display that reports
// neither is "Display"; a name already taken gets " (2)", " (3)", ... in listing order.
struct DisplayIdentity {
    std::string manufacturer;
    std::string model;
};
std::vector<std::string> display_names(const std::vector<DisplayIdentity>& identities);

} // namespace orvane
