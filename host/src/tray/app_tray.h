#pragma once

#include "core/event_emitter.h"
#include "tray/tray.h"
#include "windows/hud_display_choice.h"
#include "windows/hud_request.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string_view>

namespace orvane {

// Ends the event loop of the running application, so that the process exits with status 0 after
// an orderly shutdown (the tray's "Quit Orvane" and the settings window's).
void quit_application();

// Puts the application's tray in place, on the running GtkApplication: the menu's check marks
// come from the stored panel visibility map (null when there is none), the size item from the
// stored HUD size, the "Display" items from `display` (a choice there goes to it; the caller
// keeps the submenu in step with replace_submenu); "quit" ends the event
// loop, so the process exits with status 0 after an orderly shutdown; "settings" calls
// `show_settings`; the HUD's toggle calls `ask_hud`; "Arrange HUD…" calls `toggle_arrange`; panel
// items tell the HUD. Throws TrayError when the tray cannot be built.
std::unique_ptr<Tray> install_app_tray(const nlohmann::json& visibility, const nlohmann::json& hud_size,
                                       HudDisplayChoice& display, EventEmitter& emitter,
                                       std::function<void()> show_settings,
                                       std::function<void(HudRequest)> ask_hud,
                                       std::function<void()> toggle_arrange, std::string_view app_id);

} // namespace orvane
