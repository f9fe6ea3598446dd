/*
 * Moves the X input focus to a window and later back, remembering the previous holder in between.
 * take records the holder and whether the request succeeded; give_back acts only after a
 * successful take.
 */
#include "platform/gtk/x11_keyboard_focus.h"

#include <gdk/gdkx.h>

namespace orvane {

void X11KeyboardFocus::take(GdkWindow* window, guint32 time)
{
    if (!window || !GDK_IS_X11_WINDOW(window))
        return;
    ::Display* x = GDK_WINDOW_XDISPLAY(window);
    const ::Window ours = GDK_WINDOW_XID(window);
    GdkDisplay* display = gdk_window_get_display(window);
    // Without the trap, an X error such as one for an unviewable window would end the program.
    gdk_x11_display_error_trap_push(display);
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    // A second press while the window already has the focus must not overwrite the real previous
    // holder.
    if (focus != ours)
        previous_ = focus;
    XSetInputFocus(x, ours, RevertToPointerRoot, time);
    held_ = gdk_x11_display_error_trap_pop(display) == 0;
}

void X11KeyboardFocus::give_back(GdkWindow* window)
{
    if (!held_ || !window || !GDK_IS_X11_WINDOW(window))
        return;
    // Cleared before the focus check, so the hold also ends when another window has the focus by
    // now.
    held_ = false;
    ::Display* x = GDK_WINDOW_XDISPLAY(window);
    GdkDisplay* display = gdk_window_get_display(window);
    ::Window focus = 0;
    int revert = 0;
    gdk_x11_display_error_trap_push(display);
    XGetInputFocus(x, &focus, &revert);
    gdk_x11_display_error_trap_pop_ignored(display);
    if (focus != GDK_WINDOW_XID(window))
        return; // the user has moved on to another window already
    // The window that had it may be gone by now: then the focus follows the pointer.
    gdk_x11_display_error_trap_push(display);
    XSetInputFocus(x, previous_ ? previous_ : PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(x, False);
    if (gdk_x11_display_error_trap_pop(display) != 0)
        XSetInputFocus(x, PointerRoot, RevertToPointerRoot, CurrentTime);
    XFlush(x);
    previous_ = 0;
}

} // namespace orvane
