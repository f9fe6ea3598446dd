#pragma once

#include <functional>
#include <string>
#include <vector>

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
    // The label of a window whose web process this page shares: one process for both pages, which
    // are both the application's own. A crash of it takes both pages, and each comes back.
    std::string shares_process_with{};
    // Events whose every message replaces the one before (a whole snapshot): while one is on its
    // way to the page, only the newest waits to follow it.
    std::vector<std::string> latest_only_events{};
    // When set, a close request (the title bar's close button) is refused and this runs instead.
    std::function<void()> on_close_request{};
    // Runs when the page's web process has ended unexpectedly, before the page is reloaded.
    std::function<void()> on_page_crash{};
};

} // namespace orvane
