/*
 * Chooses a display for the HUD, works out the window's frame there and passes both to the shell.
 * Showing goes through placing, and placing reads the display list afresh, so a display plugged in
 * or removed since the last call is taken into account at the next one. No state is kept here: the
 * shell owns the window, and placing and showing do nothing while that window does not exist.
 */
#include "windows/hud_window.h"

namespace orvane {

std::optional<Display> hud_display(std::string_view chosen, const std::optional<Display>& primary,
                                   std::span<const Display> displays)
{
    // A chosen display that is not in the list falls through to the primary one, so the HUD still
    // has somewhere to go.
    if (!chosen.empty())
        for (const auto& display : displays)
            if (display.name == chosen)
                return display;
    if (primary)
        return primary;
    if (!displays.empty())
        return displays.front();
    return std::nullopt;
}

Frame hud_frame(const Display& d)
{
    const double scale = d.scale;
    // The display's fields are divided by its scale to give points. With y 0, height 2160, work_y
    // 64 and scale 2, the frame starts at 32 and is (2160 + 0 - 64) / 2 = 1048 high, so it ends at
    // 1080, the display's bottom edge.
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
    // The size is a starting value; place_hud replaces it with the display's own before the HUD is
    // shown.
    WindowOptions options{
        .label = std::string(windows::hud),
        .title = "Orvane HUD",
        .page = "/hud",
        .width = 1920,
        .height = 1080,
        .visible = false,
        .decorated = false,
        .transparent = true,
        .always_on_top = true,
        .overlay = true,
        .latest_only_events = {std::string(events::ride_data)},
    };
    if (!shell.create_window(options))
        return;
    shell.set_ignore_mouse(windows::hud, true);
    shell.float_above_others(windows::hud);
}

void place_hud(Shell& shell, std::string_view chosen)
{
    if (!shell.has_window(windows::hud))
        return;
    auto displays = shell.displays();
    auto display = hud_display(chosen, shell.primary_display(), displays);
    if (!display)
        return;
    const Frame frame = hud_frame(*display);
    shell.set_display(windows::hud, display->name);
    shell.set_size(windows::hud, frame.width, frame.height);
    shell.set_position(windows::hud, frame.x, frame.y);
}

void show_hud(Shell& shell, std::string_view chosen)
{
    if (!shell.has_window(windows::hud))
        return;
    place_hud(shell, chosen);
    // Undoes any input region left from arranging. HudPresence sets its boxes after this call, and
    // must keep that order for them to take the pointer.
    shell.set_ignore_mouse(windows::hud, true);
    shell.show(windows::hud);
    shell.float_above_others(windows::hud);
}

void hide_hud(Shell& shell)
{
    shell.hide(windows::hud);
}

} // namespace orvane
