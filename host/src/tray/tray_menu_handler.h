#pragma once

#include "core/event_emitter.h"
#include "windows/hud_request.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// What a choice in the tray menu does: "quit" ends the process with status 0, "settings"
// brings the settings window forward, "toggle_hud" hides the HUD for the rest of the ride or
// shows it again, a panel key tells the HUD to show or hide that panel (and the settings page,
// whose switches follow), with the check mark that the click has already flipped; a chosen "HUD size"
// item tells the HUD (which applies and stores it) and the settings page; a chosen "Display"
// item chooses the HUD's display ("" for the primary one); "Arrange HUD…" enters arrange mode, or
// leaves it. Anything else,
// such as the "Route rides" heading, does nothing.
class TrayMenuHandler {
  public:
    struct Hooks {
        std::function<void()> show_settings;
        std::function<void(int status)> exit_process;
        std::function<void(const std::string& display)> choose_display = {};
        std::function<void(HudRequest request)> ask_hud = {};
        std::function<void()> toggle_arrange = {};
    };

    TrayMenuHandler(EventEmitter& emitter, Hooks hooks);

    // `check_mark` is the chosen item's mark after the click, or nothing when it cannot be read.
    void operator()(std::string_view id, std::optional<bool> check_mark) const;

  private:
    EventEmitter& emitter_;
    Hooks hooks_;
};

} // namespace orvane
