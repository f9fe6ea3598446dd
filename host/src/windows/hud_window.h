#pragma once

#include "bridge_contract.h"
#include "platform/display.h"
#include "platform/shell.h"

#include <optional>
#include <span>
#include <string_view>

namespace orvane {

// A window frame in logical points.
struct Frame {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Frame&) const = default;
};

// The display the HUD goes on: the one named `chosen` while it is connected; otherwise (and
// for an empty name, "the primary display") the primary display, else the first one listed.
// Nothing when there is no display at all.
std::optional<Display> hud_display(std::string_view chosen, const std::optional<Display>& primary,
                                   std::span<const Display> displays);

// Where the HUD goes on its display: the whole width, from the top of its work area (just
// below the top panel) to the display's bottom edge.
Frame hud_frame(const Display& display);

// Creates the hidden, transparent, click-through HUD at "/hud". A failure leaves no HUD.
void create_hud(Shell& shell);
// Puts the HUD, shown or not, on the display `hud_display` picks for `chosen`, without hiding
// it; with no display at all the window keeps its frame.
void place_hud(Shell& shell, std::string_view chosen);
// Places the HUD on its display, makes it click-through, shows it and raises it again.
void show_hud(Shell& shell, std::string_view chosen = {});
void hide_hud(Shell& shell);

} // namespace orvane
