#pragma once

#include "core/command_registry.h"
#include "shortcut/hud_shortcut.h"

namespace orvane {

// hud_shortcut (its state, see HudShortcut::state) and set_hud_shortcut {accelerator}: the new
// state, or the reason it was refused as the call's error.
void add_shortcut_commands(CommandRegistry& registry, HudShortcut& shortcut);

} // namespace orvane
