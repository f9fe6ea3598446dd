#pragma once

#include <functional>
#include <string>

namespace orvane {

// Everything needed to create a window with a web view. Sizes are in logical points.
struct WindowOptions {
    std::string label{}; // how the host finds the window again ("hud", "settings")
    std::string title{};
    std::string page{}; // application path the web view loads ("/hud")
    int width = 800;
    int height = 600;
    bool visible = true;
    bool decorated = true;
    bool resizable = true;
    bool centered = false;
    bool transparent = false; // the window and its web view: the desktop shows through
    bool always_on_top = false;
    bool overlay = false; // no taskbar or pager entry, on every workspace, overlay type hint
    // When set, a close request (the title bar's close button) is refused and this runs instead.
    std::function<void()> on_close_request{};
};

} // namespace orvane
