#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// How the HUD floats above every other window. Chosen once at start-up, before the first
// window exists, because falling back to XWayland changes the display backend of the whole
// process.
enum class HudBackend {
    x11,         // keep-above, sticky, click-through top-level window (X11 or XWayland)
    layer_shell, // overlay-layer surface of a Wayland compositor
};

// What start-up finds out about the desktop session before opening a display.
struct DisplaySession {
    bool wayland = false;     // a Wayland compositor accepts connections and GDK may use it
    bool layer_shell = false; // that compositor offers the layer-shell protocol
    bool x_display = false;   // an X server (XWayland) is reachable
};

struct HudBackendChoice {
    HudBackend backend = HudBackend::x11;
    bool run_on_x11 = false;          // the whole process must use GDK's X11 backend
    std::vector<std::string> notices; // lines for standard error; empty when nothing changes
};

// The environment variable that forces a realisation for support cases.
inline constexpr std::string_view hud_backend_variable = "ORVANE_HUD_BACKEND";

// `forced` is the value of ORVANE_HUD_BACKEND: "layer-shell", "x11", or empty (or "auto") to
// decide by what the session offers.
HudBackendChoice choose_hud_backend(std::string_view forced, const DisplaySession& session);

} // namespace orvane
