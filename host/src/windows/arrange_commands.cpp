#include "windows/arrange_commands.h"

#include "windows/hud_boxes.h"

namespace orvane {

void add_arrange_commands(CommandRegistry& registry, HudArrangeMode& arrange, HudPresence& presence)
{
    registry.add_at_once(commands::arrange_hud, [&arrange](const BridgeCall& call) -> BridgeAnswer {
        const bool arranging = arg_bool(call.args, "arranging");
        // The HUD's page only draws: it may end arrange mode (its "Done"), never start it and so
        // make its window take the pointer; the rider starts it from the tray, settings or command line.
        if (arranging && call.window == windows::hud)
            throw InvalidArgument{"arranging", "the HUD may only end arrange mode"};
        arrange.arrange(arranging);
        return arrange.state();
    });
    registry.add_at_once(commands::hud_arrange_state,
                         [&arrange](const BridgeCall&) -> BridgeAnswer { return arrange.state(); });
    registry.add_at_once(commands::report_hud_boxes, [&presence](const BridgeCall& call) -> BridgeAnswer {
        presence.take_boxes(read_hud_boxes(call.args));
        return Json(nullptr);
    });
}

} // namespace orvane
