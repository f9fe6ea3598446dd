/*
 * Turns the id of a chosen menu item into a hook call or an event. Panel and size choices go as
 * the same JSON to the HUD and to `ride_engine_window`, so that both follow one click. Nothing is
 * stored here, and an id that no branch accepts has no effect.
 */
#include "tray/tray_menu_handler.h"

#include "tray/tray_menu_model.h"

namespace orvane {

TrayMenuHandler::TrayMenuHandler(EventEmitter& emitter, Hooks hooks)
    : emitter_(emitter), hooks_(std::move(hooks))
{
}

void TrayMenuHandler::operator()(std::string_view id, std::optional<bool> check_mark) const
{
    // `exit_process` and `show_settings` are called untested and must be set; the other hooks may
    // be empty.
    if (id == "quit") {
        hooks_.exit_process(0);
    } else if (id == "settings") {
        hooks_.show_settings();
    } else if (id == hud_toggle_item_id) {
        if (hooks_.ask_hud)
            hooks_.ask_hud(HudRequest::toggle);
    } else if (is_panel_key(id)) {
        // The HUD applies and stores it; the settings window's "Panels" switches follow.
        if (check_mark) {
            const nlohmann::json toggle = {{"group", id}, {"visible", *check_mark}};
            emitter_.emit_to(windows::hud, events::hud_visibility_toggle, toggle);
            emitter_.emit_to(ride_engine_window, events::hud_visibility_toggle, toggle);
        }
    } else if (auto size = hud_size_of(id)) {
        // Only the chosen item of the group reports a mark.
        if (check_mark.value_or(false)) {
            emitter_.emit_to(windows::hud, events::hud_size_change, {{"percent", *size}});
            emitter_.emit_to(ride_engine_window, events::hud_size_change, {{"percent", *size}});
        }
    } else if (id == arrange_hud_item) {
        if (hooks_.toggle_arrange)
            hooks_.toggle_arrange();
    } else if (auto display = hud_display_of(id)) {
        // The branch tests whether there is a value, not whether it has text: "" is a real choice,
        // the primary display.
        if (check_mark.value_or(false) && hooks_.choose_display)
            hooks_.choose_display(*display);
    }
}

} // namespace orvane
