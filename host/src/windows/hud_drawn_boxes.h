#pragma once

#include "core/command_registry.h"
#include "platform/drawn_area.h"
#include "platform/shell.h"

namespace orvane {

// The most boxes a report may hold.
inline constexpr std::size_t max_drawn_boxes = 64;

// The boxes of a report_hud_boxes call: an array of at most 64 {name, x, y, width, height}, the
// name a string, the numbers finite and the sizes not negative, in CSS px of the HUD window.
// Throws InvalidArgument ("boxes") for anything else.
DrawnArea read_drawn_boxes(const Json& boxes);

// report_hud_boxes {boxes} from the HUD page: what it draws now (its shown groups), sent whenever
// that changes. The HUD window shows only these boxes where it cannot be transparent. A refused
// report leaves the last one in use.
void add_hud_drawn_boxes_command(CommandRegistry& registry, Shell& shell);

} // namespace orvane
