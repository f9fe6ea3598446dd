#include "windows/window_commands.h"

#include "windows/hud_window.h"
#include "windows/settings_window.h"

namespace orvane {

void add_window_commands(CommandTable& table, Shell& shell, HudDisplayChoice& display)
{
    table.add("show_hud", [&shell, &display](const Json&) -> CommandResult {
        show_hud(shell, display.chosen());
        return Json(nullptr);
    });
    table.add("hide_hud", [&shell](const Json&) -> CommandResult {
        hide_hud(shell);
        return Json(nullptr);
    });
    table.add("show_settings", [&shell](const Json&) -> CommandResult {
        show_settings(shell);
        return Json(nullptr);
    });
    table.add("hud_display", [&display](const Json&) -> CommandResult { return display.state(); });
    table.add("choose_hud_display", [&display](const Json& args) -> CommandResult {
        display.choose(arg_string(args, "name"));
        return display.state();
    });
}

} // namespace orvane
