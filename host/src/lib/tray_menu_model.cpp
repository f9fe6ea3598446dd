/*
 * Builds the tray menu as a flat list of entries, taking panels from the two constant arrays and
 * their ticks from the stored visibility map. The order of the push_back calls is the order of the
 * menu.
 */
#include "lib/tray_menu_model.h"

#include <algorithm>

namespace orvane {
namespace {

// Panels default to ticked: a missing key, null, 0 or the string "false" all count as shown, and
// only a boolean false unticks.
bool ticked(const nlohmann::json& visibility, std::string_view key)
{
    if (!visibility.is_object())
        return true;
    auto it = visibility.find(key);
    return it == visibility.end() || !(it->is_boolean() && !it->get<bool>());
}

void add_panels(std::vector<TrayEntry>& entries, const auto& panels, const nlohmann::json& visibility)
{
    for (const auto& panel : panels)
        entries.push_back({TrayEntry::Kind::check, std::string(panel.key), std::string(panel.label), true,
                           ticked(visibility, panel.key)});
}

} // namespace

// An exact, case-sensitive match, so "settings" and "route_header" are not panel keys.
bool is_panel_key(std::string_view id)
{
    auto matches = [&](const PanelKey& panel) { return panel.key == id; };
    return std::any_of(ride_panels.begin(), ride_panels.end(), matches) ||
           std::any_of(route_panels.begin(), route_panels.end(), matches);
}

std::vector<TrayEntry> tray_menu_entries(const nlohmann::json& visibility)
{
    const TrayEntry separator{TrayEntry::Kind::separator, "", "", true, false};
    std::vector<TrayEntry> entries;
    add_panels(entries, ride_panels, visibility);
    entries.push_back(separator);
    // Disabled, so it serves as a heading and cannot be chosen.
    entries.push_back({TrayEntry::Kind::item, "route_header", "Route rides", false, false});
    add_panels(entries, route_panels, visibility);
    entries.push_back(separator);
    entries.push_back({TrayEntry::Kind::item, "settings", "Settings", true, false});
    entries.push_back({TrayEntry::Kind::item, "quit", "Quit Orvane", true, false});
    return entries;
}

} // namespace orvane
