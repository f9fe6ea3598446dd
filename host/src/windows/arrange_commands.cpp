#include "windows/arrange_commands.h"

#include "windows/hud_boxes.h"

namespace orvane {

void add_arrange_commands(CommandRegistry& registry, HudArrangeMode& arrange)
{
    registry.add_at_once(commands::arrange_hud, [&arrange](const BridgeCall& call) -> BridgeAnswer {
        arrange.arrange(arg_bool(call.args, "arranging"));
        return arrange.state();
    });
    registry.add_at_once(commands::hud_arrange_state,
                         [&arrange](const BridgeCall&) -> BridgeAnswer { return arrange.state(); });
    registry.add_at_once(commands::report_hud_boxes, [&arrange](const BridgeCall& call) -> BridgeAnswer {
        arrange.take_boxes(read_hud_boxes(call.args));
        return Json(nullptr);
    });
}

} // namespace orvane
