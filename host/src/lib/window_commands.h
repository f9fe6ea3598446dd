#pragma once

#include "lib/command_table.h"
#include "platform/shell.h"

namespace orvane {

// The commands that work on the application's windows: show_hud, hide_hud, show_settings.
void add_window_commands(CommandTable& table, Shell& shell);

} // namespace orvane
