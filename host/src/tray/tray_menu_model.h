#pragma once

#include "bridge_contract.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// A panel's check item is named by its key (panels::ride, panels::route): whether `id` is one.
bool is_panel_key(std::string_view id);

// The item of a HUD size (hud_sizes) is "hud_size_<percent>".
inline constexpr std::string_view hud_size_group = "hud_size";

// The size an item id stands for, or nothing for any other id.
std::optional<int> hud_size_of(std::string_view id);

struct TrayEntry {
    enum class Kind { check, item, separator, radio, submenu };
    Kind kind;
    std::string id;    // empty for separators
    std::string label; // empty for separators
    bool enabled = true;
    bool checked = false;              // check and radio items
    std::string group{};               // radio items: the group (one choice among its items)
    std::vector<TrayEntry> children{}; // submenus
    bool operator==(const TrayEntry&) const = default;
};

// The "Display" submenu: "Primary display", then each connected display by its name, with the
// chosen one marked ("" chooses the primary display). A chosen display that is not connected
// stays listed, marked but disabled, as "<name> (not connected)": the HUD is on the primary
// display until it returns. Items are "hud_display_primary" and "hud_display:<name>".
inline constexpr std::string_view hud_display_group = "hud_display";
TrayEntry hud_display_menu(std::string_view chosen, const std::vector<std::string>& displays);

// The display an item id stands for: "" for the primary display, a name for a display; nothing
// for any other id.
std::optional<std::string> hud_display_of(std::string_view id);

// The item that hides the HUD for the rest of the ride or shows it again; its label and whether
// it can be chosen follow the HUD (HudPresence), "Show HUD" greyed until a ride begins.
inline constexpr std::string_view hud_toggle_item_id = "toggle_hud";

// The plain item that enters arrange mode, and leaves it when chosen again.
inline constexpr std::string_view arrange_hud_item = "arrange_hud";

// The tray menu, top to bottom: the HUD's toggle, a separator, the ride panels, a separator, the "Route
// rides" heading, the route panels, a separator, the "HUD size" and "Display" submenus, "Arrange HUD…",
// "Settings" and "Quit Orvane". `visibility` is the stored panel map (null when there is none): a panel is
// unticked only when the map is an object holding exactly `false` under its key. `hud_size` is the stored
// size: anything but one of the sizes chooses the first, 100 %. `display_menu` is the "Display" submenu
// (hud_display_menu).
std::vector<TrayEntry> tray_menu_entries(const nlohmann::json& visibility,
                                         const nlohmann::json& hud_size = nullptr,
                                         TrayEntry display_menu = hud_display_menu("", {}));

} // namespace orvane
