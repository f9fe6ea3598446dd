/*
 * Converts logical boxes into X rectangles and replaces the window's bounding shape with their
 * union. Without a native X11 window it does nothing.
 */
#include "platform/gtk/x11_bounding_shape.h"

#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

#include <cmath>
#include <vector>

namespace orvane {

void set_x11_bounding_shape(GtkWidget* window, const std::span<const Rect>* area)
{
    GdkWindow* native = gtk_widget_get_window(window);
    if (!native || !GDK_IS_X11_WINDOW(native))
        return;
    ::Display* x = GDK_WINDOW_XDISPLAY(native);
    const Window id = gdk_x11_window_get_xid(native);
    if (!area) {
        XShapeCombineMask(x, id, ShapeBounding, 0, 0, None, ShapeSet);
        return;
    }
    // Boxes are in logical pixels; the X window is in the screen's.
    const int scale = gdk_window_get_scale_factor(native);
    // An empty area leaves this list empty, which sets an empty shape: nothing of the window
    // shows, unlike null, which restores the whole window.
    std::vector<XRectangle> rects;
    for (const auto& box : *area) {
        // Edges round outwards so that partly covered pixels stay visible: at scale 2, x 10.3 and
        // width 5.2 give left 20 and right 31.
        const long left = std::lround(std::floor(box.x * scale)),
                   top = std::lround(std::floor(box.y * scale));
        const long right = std::lround(std::ceil((box.x + box.width) * scale));
        const long bottom = std::lround(std::ceil((box.y + box.height) * scale));
        // Empty boxes are dropped, and sizes are capped because XRectangle has 16-bit fields.
        if (right > left && bottom > top && left < 32767 && top < 32767)
            rects.push_back({static_cast<short>(left), static_cast<short>(top),
                             static_cast<unsigned short>(std::min(right - left, 65535L)),
                             static_cast<unsigned short>(std::min(bottom - top, 65535L))});
    }
    XShapeCombineRectangles(x, id, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()),
                            ShapeSet, Unsorted);
}

} // namespace orvane
