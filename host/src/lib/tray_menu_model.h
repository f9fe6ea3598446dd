#pragma once

#include <nlohmann/json.hpp>

#include <array>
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

struct TrayEntry {
    enum class Kind { check, item, separator };
    Kind kind;
    std::string id;    // empty for separators
    std::string label; // empty for separators
    bool enabled = true;
    bool checked = false; // check items only
    bool operator==(const TrayEntry&) const = default;
};

// The tray menu, top to bottom: the ride panels, a separator, the "Route rides" heading, the
// route panels, a separator, "Settings" and "Quit Orvane". `visibility` is the stored panel
// map (null when there is none): a panel is unticked only when the map is an object holding
// exactly `false` under its key.
std::vector<TrayEntry> tray_menu_entries(const nlohmann::json& visibility);

} // namespace orvane
