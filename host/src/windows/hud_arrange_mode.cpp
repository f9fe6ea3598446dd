/*
 * Switches arrange mode in HudPresence, which holds the flag, and tells the HUD's page of each
 * change, remembering the last display name it sent.
 */
#include "windows/hud_arrange_mode.h"

#include "windows/hud_window.h"

namespace orvane {

HudArrangeMode::HudArrangeMode(Shell& shell, EventEmitter& emitter, const HudDisplayChoice& display,
                               HudPresence& presence)
    : shell_(shell), emitter_(emitter), display_(display), presence_(presence)
{
}

void HudArrangeMode::arrange(bool on)
{
    // A repeated request sends no second event.
    if (on == arranging())
        return;
    presence_.arrange(on);
    tell_page();
}

std::string HudArrangeMode::display_name() const
{
    auto display = hud_display(display_.chosen(), shell_.primary_display(), shell_.displays());
    return display ? display->name : std::string();
}

nlohmann::json HudArrangeMode::state() const
{
    return {{"arranging", arranging()}, {"display", display_name()}};
}

void HudArrangeMode::display_changed()
{
    // told_display_ starts empty, so nothing is sent as long as no display has been found.
    if (display_name() != told_display_)
        tell_page();
}

void HudArrangeMode::tell_page()
{
    told_display_ = display_name();
    emitter_.emit_to(windows::hud, events::hud_arrange_state, state());
}

} // namespace orvane
