#pragma once

#include "lib/event_emitter.h"

#include <functional>
#include <optional>
#include <string_view>

namespace orvane {

// What a choice in the tray menu does: "quit" ends the process with status 0, "settings"
// brings the settings window forward, a panel key tells the HUD (and only the HUD) to show or
// hide that panel, after the check mark that the click has already flipped. Anything else,
// such as the "Route rides" heading, does nothing.
class TrayMenuHandler {
  public:
    struct Hooks {
        std::function<void()> show_settings;
        std::function<void(int status)> exit_process;
        // The current check mark of a panel item, or nothing when it cannot be read.
        std::function<std::optional<bool>(std::string_view id)> check_mark;
    };

    TrayMenuHandler(EventEmitter& emitter, Hooks hooks);

    void operator()(std::string_view id) const;

  private:
    EventEmitter& emitter_;
    Hooks hooks_;
};

} // namespace orvane
