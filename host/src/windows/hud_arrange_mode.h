#pragma once

#include "core/event_emitter.h"
#include "platform/shell.h"
#include "windows/hud_display_choice.h"
#include "windows/hud_presence.h"

#include <nlohmann/json.hpp>

#include <string>

namespace orvane {

// Arrange mode as the HUD's page hears of it: entered from the tray, the settings window or the
// command line, left by the page's "Done" (or the tray again). The HUD's presence shows the HUD
// and lets the pointer reach its groups meanwhile; the page hears of every change of the mode,
// and of the display the HUD is on (events::hud_arrange_state), whose arrangement it draws.
class HudArrangeMode {
  public:
    HudArrangeMode(Shell& shell, EventEmitter& emitter, const HudDisplayChoice& display,
                   HudPresence& presence);

    void arrange(bool on);
    void toggle() { arrange(!arranging()); }
    bool arranging() const { return presence_.state().arranging; }

    // {"arranging": bool, "display": the name of the display the HUD is on, "" for none}.
    nlohmann::json state() const;
    // After the display choice or the connected displays changed: tells the page if the HUD's
    // display did.
    void display_changed();

  private:
    std::string display_name() const;
    void tell_page();

    Shell& shell_;
    EventEmitter& emitter_;
    const HudDisplayChoice& display_;
    HudPresence& presence_;
    std::string told_display_;
};

} // namespace orvane
