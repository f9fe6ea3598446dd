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

void HudPresence::become(HudPresenceState next)
{
    const bool changed = next != state_;
    state_ = next;
    // Shown again on every show: a second show_hud places and raises the HUD once more.
    if (state_.visible())
        show_hud(shell_, display_.chosen());
    else
        hide_hud(shell_);
    if (changed && listener_)
        listener_(hud_toggle_item(state_));
}

} // namespace orvane
