#pragma once

#include "platform/display.h"
#include "platform/shell.h"

#include <optional>
#include <span>

namespace orvane {

inline constexpr std::string_view hud_label = "hud";

// A window frame in logical points.
struct Frame {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Frame&) const = default;
};

// Where the HUD goes: the whole width of the display, from the top of its work area (just
// below the top panel) to the display's bottom edge. Uses the primary display, else the first
// one; no display at all gives nothing (the window keeps its frame).
std::optional<Frame> hud_frame(const std::optional<Display>& primary, std::span<const Display> displays);

// Creates the hidden, transparent, click-through HUD at "/hud". A failure leaves no HUD.
void create_hud(Shell& shell);
// Places the HUD on its display, makes it click-through, shows it and raises it again.
void show_hud(Shell& shell);
void hide_hud(Shell& shell);
// Keeps the window above every other one, full-screen windows included, on every workspace.
void float_above_fullscreen(Shell& shell, std::string_view label);

} // namespace orvane
