#include "windows/hud_arrange_mode.h"

#include "windows/hud_window.h"

namespace orvane {

HudArrangeMode::HudArrangeMode(Shell& shell, EventEmitter& emitter, const HudDisplayChoice& display)
    : shell_(shell), emitter_(emitter), display_(display)
{
}

void HudArrangeMode::show_for_ride()
{
    ride_ = true;
    if (arranging_)
        shell_.float_above_others(windows::hud); // shown already, taking the pointer where it draws
    else
        show_hud(shell_, display_.chosen());
}

void HudArrangeMode::hide_for_ride()
{
    ride_ = false;
    if (!arranging_)
        hide_hud(shell_);
}

void HudArrangeMode::arrange(bool on)
{
    if (on == arranging_)
        return;
    arranging_ = on;
    if (on) {
        if (!ride_)
            show_hud(shell_, display_.chosen());
        shell_.float_above_others(windows::hud);
        shell_.set_input_region(windows::hud, boxes_);
        shell_.set_keyboard_interactive(windows::hud, true);
    } else {
        shell_.set_keyboard_interactive(windows::hud, false);
        shell_.set_ignore_mouse(windows::hud, true);
        if (!ride_)
            hide_hud(shell_);
    }
    tell_page();
}

void HudArrangeMode::take_boxes(std::vector<Rect> boxes)
{
    boxes_ = std::move(boxes);
    if (arranging_)
        shell_.set_input_region(windows::hud, boxes_);
}

std::string HudArrangeMode::display_name() const
{
    auto display = hud_display(display_.chosen(), shell_.primary_display(), shell_.displays());
    return display ? display->name : std::string();
}

nlohmann::json HudArrangeMode::state() const
{
    return {{"arranging", arranging_}, {"display", display_name()}};
}

void HudArrangeMode::display_changed()
{
    if (display_name() != told_display_)
        tell_page();
}

void HudArrangeMode::tell_page()
{
    told_display_ = display_name();
    emitter_.emit_to(windows::hud, events::hud_arrange_state, state());
}

} // namespace orvane
