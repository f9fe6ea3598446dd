#pragma once

#include <webkit2/webkit2.h>

namespace orvane {

// Has the engine composite only what changed in each frame, as separate rectangles, instead of the
// whole view: a frame of the screen-sized HUD then costs the area of what it draws. On a transparent
// view the engine clears the whole surface before it draws a frame's damage, so the page must keep
// every layer it shows in each frame's damage (the HUD does). Returns false, changing nothing, where
// this WebKitGTK lacks either feature, or where ORVANE_HUD_FULL_FRAMES=1 asks for whole frames.
bool composite_damage_only(WebKitSettings* settings);

} // namespace orvane
