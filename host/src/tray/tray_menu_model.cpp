/*
 * Builds the tray menu as plain TrayEntry values, and turns the ids of its items back into sizes
 * and display names. Builders and parsers rely on the same prefixes and lists, so an id format has
 * to change on both sides at once. The display submenu is built separately by hud_display_menu and
 * handed to tray_menu_entries, which sets it in its place.
 */
#include "tray/tray_menu_model.h"

#include <algorithm>

namespace orvane {
namespace {

bool ticked(const nlohmann::json& visibility, std::string_view key)
{
    if (!visibility.is_object())
        return true;
    auto it = visibility.find(key);
    // `is_boolean` guards `get<bool>`, which throws on other types; a stored 0 or "false"
    // therefore leaves the panel ticked.
    return it == visibility.end() || !(it->is_boolean() && !it->get<bool>());
}

// The id is the bare panel key, the form that is_panel_key compares with.
void add_panels(std::vector<TrayEntry>& entries, const auto& panels, const nlohmann::json& visibility)
{
    for (const auto& panel : panels)
        entries.push_back({TrayEntry::Kind::check,
                           std::string(panel.key),
                           std::string(panel.label),
                           true,
                           ticked(visibility, panel.key),
                           {},
                           {}});
}

} // namespace

bool is_panel_key(std::string_view id)
{
    auto matches = [&](const PanelKey& panel) { return panel.key == id; };
    return std::any_of(panels::ride.begin(), panels::ride.end(), matches) ||
           std::any_of(panels::route.begin(), panels::route.end(), matches);
}

std::optional<int> hud_size_of(std::string_view id)
{
    // Whole ids are compared instead of parsing the number: "hud_size_100" gives 100 if that size
    // is listed, while "hud_size_menu" or an unlisted size gives nothing.
    for (int size : hud_sizes)
        if (id == std::string(hud_size_group) + "_" + std::to_string(size))
            return size;
    return std::nullopt;
}

namespace {
// The colon keeps display names apart from the fixed ids: a display called "primary" becomes
// "hud_display:primary", which is not the item for the primary display.
constexpr std::string_view primary_item = "hud_display_primary";
constexpr std::string_view display_item_prefix = "hud_display:";
} // namespace

TrayEntry hud_display_menu(std::string_view chosen, const std::vector<std::string>& displays)
{
    const std::string group(hud_display_group);
    TrayEntry menu{TrayEntry::Kind::submenu, "hud_display_menu", "Display", true, false, {}, {}};
    menu.children.push_back({TrayEntry::Kind::radio,
                             std::string(primary_item),
                             "Primary display",
                             true,
                             chosen.empty(),
                             group,
                             {}});
    for (const auto& name : displays)
        menu.children.push_back({TrayEntry::Kind::radio,
                                 std::string(display_item_prefix) + name,
                                 name,
                                 true,
                                 name == chosen,
                                 group,
                                 {}});
    // With "DP-1" chosen and only "HDMI-1" connected, the loop has marked nothing, and this adds
    // "DP-1 (not connected)" as the marked item. An empty choice is skipped because the primary
    // item already carries the mark.
    if (!chosen.empty() && std::find(displays.begin(), displays.end(), chosen) == displays.end())
        menu.children.push_back({TrayEntry::Kind::radio,
                                 std::string(display_item_prefix) + std::string(chosen),
                                 std::string(chosen) + " (not connected)",
                                 false,
                                 true,
                                 group,
                                 {}});
    return menu;
}

std::optional<std::string> hud_display_of(std::string_view id)
{
    if (id == primary_item)
        return std::string();
    // The bare prefix is turned down: it would yield "", which means the primary display.
    if (id.starts_with(display_item_prefix) && id.size() > display_item_prefix.size())
        return std::string(id.substr(display_item_prefix.size()));
    return std::nullopt;
}

std::vector<TrayEntry> tray_menu_entries(const nlohmann::json& visibility, const nlohmann::json& hud_size,
                                         TrayEntry display_menu)
{
    const TrayEntry separator{TrayEntry::Kind::separator, "", "", true, false, {}, {}};
    // The integer test has to come first, since `get<long long>` throws on null or text. A stored
    // 100.0 is a floating-point number to the JSON library, so it is not valid here.
    const bool stored_size_valid =
        hud_size.is_number_integer() &&
        std::find(hud_sizes.begin(), hud_sizes.end(), hud_size.get<long long>()) != hud_sizes.end();
    // Falling back to a listed size keeps one radio item marked whatever was stored; `front()`
    // needs `hud_sizes` to be non-empty.
    const long long chosen = stored_size_valid ? hud_size.get<long long>() : hud_sizes.front();
    TrayEntry sizes{TrayEntry::Kind::submenu, "hud_size_menu", "HUD size", true, false, {}, {}};
    for (int size : hud_sizes)
        sizes.children.push_back({TrayEntry::Kind::radio,
                                  std::string(hud_size_group) + "_" + std::to_string(size),
                                  std::to_string(size) + " %",
                                  true,
                                  size == chosen,
                                  std::string(hud_size_group),
                                  {}});
    std::vector<TrayEntry> entries;
    entries.push_back(
        {TrayEntry::Kind::item, std::string(hud_toggle_item_id), "Show HUD", false, false, {}, {}});
    entries.push_back(separator);
    add_panels(entries, panels::ride, visibility);
    entries.push_back(separator);
    // The heading is an ordinary item, disabled so that it cannot be chosen.
    entries.push_back({TrayEntry::Kind::item, "route_header", "Route rides", false, false, {}, {}});
    add_panels(entries, panels::route, visibility);
    entries.push_back(separator);
    // Both submenus are moved in with their children, so neither may be used after this.
    entries.push_back(std::move(sizes));
    entries.push_back(std::move(display_menu));
    entries.push_back(
        {TrayEntry::Kind::item, std::string(arrange_hud_item), "Arrange HUD…", true, false, {}, {}});
    entries.push_back({TrayEntry::Kind::item, "settings", "Settings", true, false, {}, {}});
    entries.push_back({TrayEntry::Kind::item, "quit", "Quit Orvane", true, false, {}, {}});
    return entries;
}

} // namespace orvane
