#pragma once

#include "core/command_registry.h"
#include "platform/shell.h"
#include "windows/hud_display_choice.h"

namespace orvane {

// The commands that work on the application's windows: show_hud (on the chosen display),
// hide_hud, show_settings, hud_display (the choice and the connected displays, see
// HudDisplayChoice::state) and choose_hud_display {name} ("" for the primary display).
void add_window_commands(CommandRegistry& registry, Shell& shell, HudDisplayChoice& display);

} // namespace orvane
