/*
 * Opens the settings window on demand and hands it the links that a later launch brings. Closing
 * hides the window instead of destroying it, so later calls take the show-and-focus path, where
 * the crash callback they pass is not used. Links reach the page as scripts, run after the window
 * has been brought up.
 */
#include "windows/settings_window.h"

#include "windows/hud_window.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace orvane {

void show_settings(Shell& shell, std::function<void()> on_page_crash)
{
    if (shell.has_window(windows::settings)) {
        shell.show(windows::settings);
        shell.focus(windows::settings);
        return;
    }
    shell.create_window(WindowOptions{
        .label = std::string(windows::settings),
        .title = "Orvane — Settings",
        .page = "/settings",
        .width = 440,
        .height = 680,
        .resizable = false,
        .centered = true,
        // Both pages are the application's own: one web process for the two.
        .shares_process_with = std::string(windows::hud),
        .on_close_request = [&shell] { shell.hide(windows::settings); },
        .on_page_crash = std::move(on_page_crash),
    });
}

bool is_deep_link_argument(std::string_view argument)
{
    return argument.size() > 8 && argument.starts_with("orvane://");
}

std::string deep_link_script(std::string_view link)
{
    // The && makes the script do nothing on a page that has not defined the handler. The replace
    // handler turns invalid UTF-8 into U+FFFD, where dump would otherwise throw.
    return "window.__handleDeepLink && window.__handleDeepLink(" +
           nlohmann::json(link).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ")";
}

void handle_second_launch(Shell& shell, std::span<const std::string> argv,
                          const std::function<void()>& arrange)
{
    // The min keeps the offset within an empty argv, for which subspan(1) would be out of range.
    const auto rest = argv.subspan(std::min<std::size_t>(argv.size(), 1)); // after the program's path
    if (arrange && std::ranges::find(rest, "--arrange") != rest.end()) {
        arrange();
        if (std::ranges::none_of(rest, is_deep_link_argument))
            return;
    }
    show_settings(shell);
    // The window is checked again because creating it may have failed.
    for (const auto& argument : argv)
        if (is_deep_link_argument(argument) && shell.has_window(windows::settings))
            shell.run_script(windows::settings, deep_link_script(argument));
}

} // namespace orvane
