/*
 * Registers window commands that ignore their arguments and answer null, even when the window is
 * absent. The handlers hold shell by reference, so it must outlive the table.
 */
#include "lib/window_commands.h"

#include "lib/hud_window.h"
#include "lib/settings_window.h"

namespace orvane {

void add_window_commands(CommandTable& table, Shell& shell)
{
    table.add("show_hud", [&shell](const Json&) -> CommandResult {
        show_hud(shell);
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
}

} // namespace orvane
