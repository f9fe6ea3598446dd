/*
 * Connects bridge commands to the objects that carry them out. Ride commands go through
 * HudPresence, not straight to the HUD window, so the rider's hiding and a running arrangement
 * still count. The handlers hold references, so the shell, the display choice and the presence
 * must outlive every call made through the registry.
 */
#include "windows/window_commands.h"

#include "windows/hud_window.h"
#include "windows/settings_window.h"

namespace orvane {

void add_window_commands(CommandRegistry& registry, Shell& shell, HudDisplayChoice& display,
                         HudPresence& presence)
{
    registry.add_at_once(commands::show_hud, [&presence](const BridgeCall&) -> BridgeAnswer {
        presence.ride_shown();
        return Json(nullptr);
    });
    registry.add_at_once(commands::hide_hud, [&presence](const BridgeCall&) -> BridgeAnswer {
        presence.ride_hidden();
        return Json(nullptr);
    });
    registry.add_at_once(commands::show_settings, [&shell](const BridgeCall&) -> BridgeAnswer {
        show_settings(shell);
        return Json(nullptr);
    });
    registry.add_at_once(commands::hud_display,
                         [&display](const BridgeCall&) -> BridgeAnswer { return display.state(); });
    registry.add_at_once(commands::choose_hud_display, [&display](const BridgeCall& call) -> BridgeAnswer {
        // Choosing comes before reading the state, so the answer already reflects the new choice.
        display.choose(arg_string(call.args, "name"));
        return display.state();
    });
}

} // namespace orvane
