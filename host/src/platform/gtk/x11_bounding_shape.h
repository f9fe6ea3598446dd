#pragma once

#include "platform/rect.h"

#include <gtk/gtk.h>

#include <span>

namespace orvane {

// Sets the X SHAPE bounding region of a realised X11 window: only `area` (whole pixels covering
// each box) is drawn on the screen, the desktop shows elsewhere; null takes the shape away. Set on
// the X window itself, so that GTK keeps drawing the whole window (a shape given to GDK also clips
// what GTK draws, and parts of a region it extended later stayed undrawn).
void set_x11_bounding_shape(GtkWidget* window, const std::span<const Rect>* area);

} // namespace orvane
