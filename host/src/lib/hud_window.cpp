/*
 * Computes the HUD's frame from display data and drives its window through Shell, addressing it by
 * hud_label. create_hud makes the window hidden, and show_hud later places it before showing it,
 * so the frame follows the displays as they are at each show.
 */
#include "lib/hud_window.h"

namespace orvane {

std::optional<Frame> hud_frame(const std::optional<Display>& primary, std::span<const Display> displays)
{
    std::optional<Display> display = primary;
    if (!display && !displays.empty())
        display = displays.front();
    if (!display)
        return std::nullopt;
    const Display& d = *display;
    const double scale = d.scale;
    // Dividing by the scale, which must not be zero, turns pixels into logical points. With y 0,
    // work_y 54, height 2160 and scale 2, the frame starts at 27 and is (2160 + 0 - 54) / 2 = 1053
    // high, ending at 1080.
    return Frame{
        .x = static_cast<double>(d.x) / scale,
        .y = static_cast<double>(d.work_y) / scale,
        .width = static_cast<double>(d.width) / scale,
        .height = (static_cast<double>(d.height) + static_cast<double>(d.y) - static_cast<double>(d.work_y)) /
                  scale,
    };
}

void create_hud(Shell& shell)
{
    WindowOptions options{
        .label = std::string(hud_label),
        .title = "Orvane HUD",
        .page = "/hud",
        .width = 1920,
        .height = 1080,
        .visible = false,
        .decorated = false,
        .transparent = true,
        .always_on_top = true,
        .overlay = true,
        .latest_only_events = {"ride-data"},
    };
    // Without a window there is nothing to configure, and show_hud later returns early.
    if (!shell.create_window(options))
        return;
    shell.set_ignore_mouse(hud_label, true);
    float_above_fullscreen(shell, hud_label);
}

void show_hud(Shell& shell)
{
    if (!shell.has_window(hud_label))
        return;
    auto displays = shell.displays();
    if (auto frame = hud_frame(shell.primary_display(), displays)) {
        shell.set_size(hud_label, frame->width, frame->height);
        shell.set_position(hud_label, frame->x, frame->y);
    }
    shell.set_ignore_mouse(hud_label, true);
    shell.show(hud_label);
    float_above_fullscreen(shell, hud_label);
}

void hide_hud(Shell& shell)
{
    shell.hide(hud_label);
}

void float_above_fullscreen(Shell& shell, std::string_view label)
{
    shell.float_above_others(label);
}

} // namespace orvane
