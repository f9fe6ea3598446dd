#pragma once

#include "core/command_registry.h"
#include "platform/shell.h"
#include "windows/hud_display_choice.h"
#include "windows/hud_presence.h"

namespace orvane {

// The commands that work on the application's windows: show_hud and hide_hud (the ride's side of
// `presence`: shown on the chosen display unless the rider hid it for this ride), show_settings, hud_display
// (the choice and the connected displays, see HudDisplayChoice::state) and choose_hud_display {name} ("" for
// the primary display).
void add_window_commands(CommandRegistry& registry, Shell& shell, HudDisplayChoice& display,
                         HudPresence& presence);

} // namespace orvane
