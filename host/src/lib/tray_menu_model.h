#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// A HUD panel: its key (the menu item's identifier and its flag in the visibility map) and label.
struct PanelKey {
    std::string_view key;
    std::string_view label;
};

inline constexpr std::array<PanelKey, 6> ride_panels{{
    {"power", "Power"},
    {"totalTime", "Total Time"},
    {"intervals", "Intervals"},
    {"misc", "Heart rate / Energy / Cadence"},
    {"messages", "Messages"},
    {"rideGraph", "Ride Graph"},
}};

inline constexpr std::array<PanelKey, 5> route_panels{{
    {"gradient", "Gradient"},
    {"distance", "Distance"},
    {"segment", "Segment"},
    {"routeMap", "Route Map"},
    {"elevationProfile", "Elevation Profile"},
}};

bool is_panel_key(std::string_view id);

// The HUD's sizes in per cent; the item of a size is "hud_size_<percent>".
inline constexpr std::array<int, 4> hud_sizes{100, 125, 150, 200};
inline constexpr std::string_view hud_size_group = "hud_size";

// The size an item id stands for, or nothing for any other id.
std::optional<int> hud_size_of(std::string_view id);

struct TrayEntry {
    enum class Kind { check, item, separator, radio, submenu };
    Kind kind;
    std::string id;    // empty for separators
    std::string label; // empty for separators
    bool enabled = true;
    bool checked = false;             // check and radio items
    std::string group{};              // radio items: the group (one choice among its items)
    std::vector<TrayEntry> children{}; // submenus
    bool operator==(const TrayEntry&) const = default;
};

// The tray menu, top to bottom: the ride panels, a separator, the "Route rides" heading, the
// route panels, a separator, the "HUD size" submenu, "Settings" and "Quit Orvane".
// `visibility` is the stored panel map (null when there is none): a panel is unticked only when
// the map is an object holding exactly `false` under its key. `hud_size` is the stored size:
// anything but one of the four sizes chooses 100 %.
std::vector<TrayEntry> tray_menu_entries(const nlohmann::json& visibility,
                                         const nlohmann::json& hud_size = nullptr);

} // namespace orvane
