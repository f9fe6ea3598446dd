#pragma once

#include <gdk/gdk.h>

namespace orvane {

// An X11 overlay that the window manager leaves alone gets the keyboard only by asking the X
// server for the input focus itself. This takes the focus for such a window when the user
// presses on it, and gives it back to the window that had it before.
class X11KeyboardFocus {
  public:
    // At the time of the user's press; nothing for a window that is not on X11.
    void take(GdkWindow* window, guint32 time);
    // To the window that had the focus before, if this window still has it.
    void give_back(GdkWindow* window);

  private:
    unsigned long previous_ = 0; // the X window that had the focus; 0 for none
    bool held_ = false;
};

} // namespace orvane
