#pragma once

#include "core/command_arguments.h"
#include "platform/rect.h"

#include <cstddef>
#include <vector>

namespace orvane {

// The most boxes the HUD page reports at once: its groups and the toolbar, with room to spare.
inline constexpr std::size_t max_hud_boxes = 64;

// The `boxes` argument of report_hud_boxes: an array of at most max_hud_boxes objects with finite
// numbers `x`, `y`, `width` and `height` (sizes not negative); a box's `name` is not read. Anything
// else throws InvalidArgument for `boxes`. Boxes are cut to a window no larger than 32768 points.
std::vector<Rect> read_hud_boxes(const Json& args);

} // namespace orvane
