/*
 * Registers three commands that do the tray's work for a page, each holding its own copy of the
 * control it calls.
 */
#include "tray/tray_commands.h"

#include "tray/tray_menu_model.h"

namespace orvane {

void add_tray_commands(CommandRegistry& registry, TrayControls controls)
{
    registry.add_at_once(commands::set_panel_visibility, [set = controls.set_panel](const BridgeCall& call) {
        const std::string panel = arg_string(call.args, "group");
        const bool visible = arg_bool(call.args, "visible");
        // Checked first, so that a wrong key is reported as a bad argument and not as a missing
        // tray.
        if (!is_panel_key(panel))
            throw InvalidArgument{"group", "`" + panel + "` is not a panel"};
        if (!set || !set(panel, visible))
            throw std::runtime_error("the tray is not there");
        return BridgeAnswer(Json(nullptr));
    });
    registry.add_at_once(commands::tray_presence, [shown = controls.shown](const BridgeCall&) {
        // Without a `shown` function the answer is false.
        return BridgeAnswer(Json{{"shown", shown && shown()}});
    });
    registry.add_at_once(commands::quit, [quit = controls.quit](const BridgeCall&) {
        if (quit)
            quit();
        return BridgeAnswer(Json(nullptr));
    });
}

} // namespace orvane
