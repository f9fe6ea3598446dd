#pragma once

#include "shortcut/global_shortcut.h"

#include <gdk/gdk.h>

#include <memory>

namespace orvane {

// The shortcut as a passive key grab on the X server's root window (through GDK's X11 display):
// the key with its modifiers, whatever the state of Num Lock and Caps Lock. A key another client
// grabbed first fails with BadAccess and is reported as taken. Holding the keys down counts once.
// On XWayland (a Wayland session's X server) the grab sees only the keys typed into X11 windows:
// its mechanism is then "xwayland", so that the settings window can say so.
class X11KeyGrab final : public GlobalShortcut {
  public:
    // Nothing (the caller chooses another way) when GDK's display is not an X11 one.
    static std::unique_ptr<X11KeyGrab> on_default_display();
    ~X11KeyGrab() override;

    std::string_view mechanism() const override { return on_xwayland_ ? "xwayland" : "x11"; }
    Outcome bind(const Accelerator& accelerator, Pressed pressed) override;
    void unbind() override;

  private:
    explicit X11KeyGrab(GdkDisplay* display);
    static GdkFilterReturn filter(GdkXEvent* xevent, GdkEvent*, gpointer self);

    GdkDisplay* display_;
    unsigned keycode_ = 0;
    unsigned modifiers_ = 0; // X modifier bits
    unsigned ignored_ = 0;   // Caps Lock and Num Lock
    bool down_ = false;
    bool on_xwayland_ = false;
    Pressed pressed_;
};

} // namespace orvane
