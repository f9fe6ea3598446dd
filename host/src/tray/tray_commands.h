#pragma once

#include "core/command_registry.h"

#include <functional>
#include <string_view>

namespace orvane {

// What the settings window does in the tray's place, for desktops that show no tray icons.
struct TrayControls {
    // Switches a panel as its tray item would (the tick follows, the HUD and the settings page
    // are told); false when the tray has no such item.
    std::function<bool(std::string_view panel, bool visible)> set_panel;
    // Whether any tray on the desktop shows the icon.
    std::function<bool()> shown;
    // Ends the process with status 0, as the tray's "Quit Orvane" does.
    std::function<void()> quit;
};

// set_panel_visibility {group, visible} (a panel key and its new state), tray_presence
// (answers {shown}) and quit.
void add_tray_commands(CommandRegistry& registry, TrayControls controls);

} // namespace orvane
