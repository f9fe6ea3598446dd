/*
 * Registers a command that reads the HUD shortcut's state and one that changes it and answers with
 * the resulting state.
 */
#include "shortcut/shortcut_commands.h"

#include "bridge_contract.h"
#include "core/command_arguments.h"

namespace orvane {

void add_shortcut_commands(CommandRegistry& registry, HudShortcut& shortcut)
{
    // Both handlers hold `shortcut` by reference, so it must outlive every call made through them.
    registry.add_at_once(commands::hud_shortcut,
                         [&shortcut](const BridgeCall&) -> BridgeAnswer { return shortcut.state(); });
    registry.add_at_once(commands::set_hud_shortcut, [&shortcut](const BridgeCall& call) -> BridgeAnswer {
        if (auto refused = shortcut.choose(arg_string(call.args, "accelerator")))
            return BridgeError{refused->reason};
        return shortcut.state();
    });
}

} // namespace orvane
