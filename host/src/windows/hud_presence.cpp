#include "windows/hud_presence.h"

#include "windows/hud_window.h"

#include <cstdio>

namespace orvane {

HudPresenceState after_ride_shown(HudPresenceState state)
{
    state.riding = true;
    return state;
}

HudPresenceState after_ride_hidden(HudPresenceState state)
{
    return {.arranging = state.arranging};
}

HudPresenceState after_arranging(HudPresenceState state, bool arranging)
{
    state.arranging = arranging;
    return state;
}

HudPresenceState after_request(HudPresenceState state, HudRequest request)
{
    if (!state.riding)
        return state;
    switch (request) {
    case HudRequest::toggle:
        state.hidden_by_rider = !state.hidden_by_rider;
        break;
    case HudRequest::show:
        state.hidden_by_rider = false;
        break;
    case HudRequest::hide:
        state.hidden_by_rider = true;
        break;
    }
    return state;
}

HudToggleItem hud_toggle_item(HudPresenceState state)
{
    if (state.arranging)
        return {"Hide HUD", false};
    if (state.visible())
        return {"Hide HUD", true};
    return {"Show HUD", state.riding};
}

HudPresence::HudPresence(Shell& shell, const HudDisplayChoice& display) : shell_(shell), display_(display) {}

void HudPresence::ride_shown()
{
    become(after_ride_shown(state_));
}

void HudPresence::ride_hidden()
{
    become(after_ride_hidden(state_));
}

void HudPresence::arrange(bool arranging)
{
    become(after_arranging(state_, arranging));
}

void HudPresence::ask(HudRequest request)
{
    const HudPresenceState next = after_request(state_, request);
    if (next.visible() != state_.visible())
        std::fprintf(stderr, "[hud] %s\n",
                     next.visible() ? "shown again by the rider" : "hidden by the rider for this ride");
    become(next);
}

void HudPresence::take_boxes(std::vector<Rect> boxes)
{
    boxes_ = std::move(boxes);
    // Where the window cannot be transparent (X11 without a compositor) it shows only these.
    shell_.set_drawn_area(windows::hud, boxes_);
    if (state_.arranging)
        shell_.set_input_region(windows::hud, boxes_);
}

void HudPresence::become(HudPresenceState next)
{
    const bool changed = next != state_;
    const bool was_arranging = state_.arranging;
    state_ = next;
    // Arranging ends: the keyboard goes back to where it was, and clicks pass through everywhere
    // again, before the HUD is hidden or shown for the ride.
    if (was_arranging && !state_.arranging) {
        shell_.set_keyboard_interactive(windows::hud, false);
        shell_.set_ignore_mouse(windows::hud, true);
    }
    // Shown again on every show: a second show_hud places, makes click-through and raises the HUD
    // once more.
    if (state_.visible())
        show_hud(shell_, display_.chosen());
    else
        hide_hud(shell_);
    if (state_.arranging) {
        shell_.set_input_region(windows::hud, boxes_);
        if (!was_arranging)
            shell_.set_keyboard_interactive(windows::hud, true);
    }
    if (changed && listener_)
        listener_(hud_toggle_item(state_));
}

} // namespace orvane
