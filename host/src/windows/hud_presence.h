#pragma once

#include "platform/shell.h"
#include "windows/hud_display_choice.h"
#include "windows/hud_request.h"

#include <functional>
#include <string>
#include <vector>

namespace orvane {

// Whether the HUD is up. The ride engine shows it when a ride is taken up and hides it when the
// ride ends; the rider may hide it for the rest of the ride and show it again. The next ride
// shows it whatever the rider chose for the last one. Arranging the HUD shows it, ride or not,
// hidden or not; once the arranging ends the ride's own state holds again.
struct HudPresenceState {
    bool riding = false;
    bool hidden_by_rider = false;
    bool arranging = false;

    bool visible() const { return arranging || (riding && !hidden_by_rider); }
    bool operator==(const HudPresenceState&) const = default;
};

HudPresenceState after_ride_shown(HudPresenceState state);
HudPresenceState after_ride_hidden(HudPresenceState state);
HudPresenceState after_arranging(HudPresenceState state, bool arranging);
// Outside a ride a request changes nothing: there is no HUD to hide or show.
HudPresenceState after_request(HudPresenceState state, HudRequest request);

// The tray's item for it: "Hide HUD" while the HUD is up, "Show HUD" while the rider has hidden
// it; outside a ride a greyed "Show HUD"; while arranging a greyed "Hide HUD" (arranging ends
// its own way).
struct HudToggleItem {
    std::string label;
    bool enabled = false;
    bool operator==(const HudToggleItem&) const = default;
};
HudToggleItem hud_toggle_item(HudPresenceState state);

// The HUD window following that state: shown on the chosen display and raised, or hidden;
// click-through everywhere but, while arranging, in the boxes its page last reported, where it
// takes the pointer, and then it may take the keyboard too.
class HudPresence {
  public:
    HudPresence(Shell& shell, const HudDisplayChoice& display);

    // show_hud and hide_hud of the ride engine.
    void ride_shown();
    void ride_hidden();
    // Arranging the HUD begins or ends.
    void arrange(bool arranging);
    // A rider's request; writes one "[hud] …" line when it hides or shows the HUD.
    void ask(HudRequest request);
    // What the HUD's page draws, in points of its window: the window's drawn area, and while
    // arranging where it takes the pointer.
    void take_boxes(std::vector<Rect> boxes);

    const HudPresenceState& state() const { return state_; }
    // Called with the tray item after every change of the state.
    void on_change(std::function<void(const HudToggleItem&)> listener) { listener_ = std::move(listener); }

  private:
    void become(HudPresenceState next);

    Shell& shell_;
    const HudDisplayChoice& display_;
    HudPresenceState state_;
    std::vector<Rect> boxes_;
    std::function<void(const HudToggleItem&)> listener_;
};

} // namespace orvane
