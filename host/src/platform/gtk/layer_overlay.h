#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>

namespace orvane {

// Turns a not yet realised GTK window into an overlay-layer surface of a Wayland compositor
// with layer shell: above every window, full-screen ones included, anchored to all four edges
// of one output (below any panel's exclusive zone), taking keyboard focus only when asked to.
class LayerOverlay {
  public:
    // Whether the running compositor offers layer shell (GDK must be on Wayland).
    static bool supported();

    explicit LayerOverlay(GtkWindow* window);

    // Puts the surface on the output of the named display (see Display::name), else on the
    // primary output or the first one; a mapped surface moves there at once when the output
    // changed. The name is kept: follow_output() applies it again once the outputs changed.
    void follow_output(std::string_view display);
    void follow_output();
    // Lets the compositor give the surface the keyboard when the user clicks it (on), or never (off).
    void take_keyboard_on_demand(bool on);

  private:
    GtkWindow* window_; // owned by the window wrapper that holds this
    std::string display_;
};

} // namespace orvane
