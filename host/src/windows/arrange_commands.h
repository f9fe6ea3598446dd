#pragma once

#include "core/command_registry.h"
#include "windows/hud_arrange_mode.h"

namespace orvane {

// The commands of arrange mode: arrange_hud {arranging} (the settings window's "Arrange…", the
// HUD's "Done": the HUD may only end it) and hud_arrange_state, both answering
// HudArrangeMode::state, and
// report_hud_boxes {boxes} (what the HUD page draws, see read_hud_boxes).
void add_arrange_commands(CommandRegistry& registry, HudArrangeMode& arrange, HudPresence& presence);

} // namespace orvane
