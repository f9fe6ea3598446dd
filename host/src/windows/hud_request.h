#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace orvane {

// What a rider asks of the HUD during a ride, from the tray, the command line, the desktop's
// keyboard settings (org.gtk.Actions) or the global shortcut.
enum class HudRequest { toggle, show, hide };

// Each request's application action; its command-line option is the same name after "--".
inline constexpr std::array<std::pair<HudRequest, std::string_view>, 3> hud_request_actions{{
    {HudRequest::toggle, "toggle-hud"},
    {HudRequest::show, "show-hud"},
    {HudRequest::hide, "hide-hud"},
}};

// "--toggle-hud" is HudRequest::toggle, and so on; nothing for any other argument.
inline std::optional<HudRequest> hud_request_of_option(std::string_view option)
{
    if (!option.starts_with("--"))
        return std::nullopt;
    for (const auto& [request, name] : hud_request_actions)
        if (option.substr(2) == name)
            return request;
    return std::nullopt;
}

} // namespace orvane
