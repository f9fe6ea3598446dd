/*
 * Checks the tray menu as plain data: the entries built from the stored panel map, the stored HUD
 * size and the connected displays, and the functions that read a panel, size or display back out
 * of an item's id. Expected panels come from the contract file, parsed at run time, so a generated
 * list that differs from it fails here. Small helpers boil a menu down to ids or labels that the
 * case tables can list.
 */
#include "tray/tray_menu_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace orvane {
namespace {

using nlohmann::json;
using Kind = TrayEntry::Kind;

// contracts/bridge.json, read here on its own so that the menu is checked against the file rather
// than against the constants generated from it.
json contract()
{
    std::ifstream file(BRIDGE_CONTRACT_JSON);
    if (!file)
        throw std::runtime_error("cannot read " BRIDGE_CONTRACT_JSON);
    return json::parse(file);
}

// The contract's panel keys, ride group first.
std::vector<std::string> contract_panel_keys()
{
    std::vector<std::string> keys;
    // Copied into a local because `contract()` returns a temporary; looping over a reference taken
    // from inside it could leave the loop reading a destroyed object.
    const json panels = contract().at("panels");
    for (const char* group : {"ride", "route"})
        for (const auto& panel : panels.at(group))
            keys.push_back(panel.at("key").get<std::string>());
    return keys;
}

// The panel items that come out unticked.
std::vector<std::string> unticked(const json& visibility)
{
    std::vector<std::string> ids;
    // Separators and plain items also carry `checked` as false, so the kind has to be tested too.
    // Submenu children are not visited.
    for (const auto& entry : tray_menu_entries(visibility))
        if (entry.kind == Kind::check && !entry.checked)
            ids.push_back(entry.id);
    return ids;
}

TEST(TrayMenuModel, TheContractsPanelsInOrderThenSizeDisplayArrangeSettingsAndQuit)
{
    const json panels = contract().at("panels");
    // The two flags after the label are enabled and checked. With nothing but the stored map
    // given, the HUD toggle is expected to be disabled.
    std::vector<TrayEntry> expected = {{Kind::item, "toggle_hud", "Show HUD", false, false},
                                       {Kind::separator, "", "", true, false}};
    const auto add_group = [&](const char* group) {
        // Keys, labels and order all come from the contract. Each panel is expected to be ticked
        // because the test passes no stored map.
        for (const auto& panel : panels.at(group))
            expected.push_back({Kind::check, panel.at("key").get<std::string>(),
                                panel.at("label").get<std::string>(), true, true});
    };
    add_group("ride");
    expected.push_back({Kind::separator, "", "", true, false});
    expected.push_back({Kind::item, "route_header", "Route rides", false, false});
    add_group("route");
    // With no stored size and no displays passed in, 100 % is chosen and the display submenu holds
    // just the primary choice.
    const std::vector<TrayEntry> rest = {
        {Kind::separator, "", "", true, false},
        {Kind::submenu,
         "hud_size_menu",
         "HUD size",
         true,
         false,
         "",
         {{Kind::radio, "hud_size_100", "100 %", true, true, "hud_size"},
          {Kind::radio, "hud_size_125", "125 %", true, false, "hud_size"},
          {Kind::radio, "hud_size_150", "150 %", true, false, "hud_size"},
          {Kind::radio, "hud_size_200", "200 %", true, false, "hud_size"}}},
        {Kind::submenu,
         "hud_display_menu",
         "Display",
         true,
         false,
         "",
         {{Kind::radio, "hud_display_primary", "Primary display", true, true, "hud_display"}}},
        {Kind::item, "arrange_hud", "Arrange HUD…", true, false},
        {Kind::item, "settings", "Settings", true, false},
        {Kind::item, "quit", "Quit Orvane", true, false},
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(tray_menu_entries(nullptr), expected); // no stored map
}

// The rule shared with the HUD page: contracts/bridge.json holds its cases.
TEST(TrayMenuModel, OnlyAnExactFalseUnticksAsTheContractsCasesSay)
{
    const json cases = contract().at("panels").at("storedValueCases");
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        const auto key = c.at("key").get<std::string>();
        const auto off = unticked(c.at("stored"));
        // A panel counts as shown when its key is missing from the unticked ids.
        EXPECT_EQ(std::find(off.begin(), off.end(), key) == off.end(), c.at("shown").get<bool>()) << c.dump();
    }
}

// The same rule over the whole menu: every panel, keys that are no panel, other maps.
TEST(TrayMenuModel, OnlyAnExactFalseUnticks)
{
    struct Case {
        const char* name;
        json visibility;
        std::vector<std::string> unticked;
    };
    // Ride panels come before route panels, as in the menu, which matters because the "every panel
    // false" case compares the two lists in order.
    const std::vector<std::string> every_panel = contract_panel_keys();
    json all_false = json::object();
    for (const auto& key : every_panel)
        all_false[key] = false;
    // Zero, the string "false", null and an empty array all leave a panel ticked. A stored value
    // that is not an object, even a plain false, unticks nothing.
    const Case cases[] = {
        {"power false, misc null", {{"power", false}, {"misc", nullptr}}, {"power"}},
        {"other values tick",
         {{"power", 0}, {"misc", "false"}, {"segment", true}, {"routeMap", json::array()}},
         {}},
        {"every panel false", all_false, every_panel},
        {"unknown keys ignored", {{"settings", false}, {"quit", false}}, {}},
        {"array map", json::array({false, false}), {}},
        {"false as the map", false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unticked(c.visibility), c.unticked) << c.name;
}

TEST(TrayMenuModel, PanelKeysAreTheContractsPanelsAndNothingElse)
{
    for (const auto& key : contract_panel_keys())
        EXPECT_TRUE(is_panel_key(key)) << key;
    // The near misses show that the whole key must match exactly: a capital letter, a missing last
    // letter or a trailing space is enough to refuse it.
    for (const char* id : {"route_header", "settings", "quit", "", "Power", "powe", "power ", "routemap"})
        EXPECT_FALSE(is_panel_key(id)) << '"' << id << '"';
}

// The size item that comes out chosen for a stored size.
std::vector<std::string> chosen_sizes(const json& hud_size)
{
    // Returns a list rather than one id, so a menu with no size chosen, or with two, fails the
    // comparison.
    std::vector<std::string> ids;
    for (const auto& entry : tray_menu_entries(nullptr, hud_size))
        for (const auto& child : entry.children)
            if (child.checked && child.group == "hud_size")
                ids.push_back(child.id);
    return ids;
}

TEST(TrayMenuModel, OneSizeIsChosenAndAnythingButAKnownSizeChoosesOneHundred)
{
    // Stored values are neither converted nor rounded: "150" as a string, 150.5, and 150 inside an
    // array or object all fall back to 100, as does 175, a whole number that is not on offer.
    const std::pair<json, const char*> cases[] = {
        {nullptr, "hud_size_100"},
        {100, "hud_size_100"},
        {125, "hud_size_125"},
        {150, "hud_size_150"},
        {200, "hud_size_200"},
        {175, "hud_size_100"},
        {"150", "hud_size_100"},
        {1.5, "hud_size_100"},
        {150.5, "hud_size_100"},
        {-200, "hud_size_100"},
        {json::array({150}), "hud_size_100"},
        {{{"percent", 150}}, "hud_size_100"},
        {true, "hud_size_100"},
    };
    for (const auto& [stored, chosen] : cases)
        EXPECT_EQ(chosen_sizes(stored), std::vector<std::string>{chosen}) << stored.dump();
}

TEST(TrayMenuModel, SizeItemsAreKnownByTheirIdsOnly)
{
    EXPECT_EQ(hud_size_of("hud_size_100"), 100);
    EXPECT_EQ(hud_size_of("hud_size_200"), 200);
    // "hud_size_1500" begins with a known id, so a prefix match would wrongly accept it.
    // "hud_size" is the radio group's name and "hud_size_menu" the submenu's own id.
    for (const char* id : {"hud_size", "hud_size_175", "hud_size_1500", "power", "", "hud_size_menu"})
        EXPECT_EQ(hud_size_of(id), std::nullopt) << id;
}

// The display submenu's items as "label", with "*" for the chosen one and "(disabled)".
std::vector<std::string> display_items(std::string_view chosen, const std::vector<std::string>& displays)
{
    std::vector<std::string> items;
    const auto menu = hud_display_menu(chosen, displays);
    for (const auto& child : menu.children) {
        EXPECT_EQ(child.kind, Kind::radio);
        EXPECT_EQ(child.group, "hud_display");
        // An item chooses the display its label names.
        std::string name = child.label == "Primary display" ? "" : child.label;
        // An absent display's label carries a note that its id does not: "LG TV (not connected)"
        // is cut to "LG TV" before the two are compared.
        if (auto away = name.find(" (not connected)"); away != std::string::npos)
            name.erase(away);
        // Ties label and id together, so choosing an item picks the display the user read. The
        // primary item must give an empty name.
        EXPECT_EQ(hud_display_of(child.id), name) << child.id;
        // The chosen mark goes before the disabled one, so an unplugged choice reads "LG TV (not
        // connected) * (disabled)".
        items.push_back(child.label + (child.checked ? " *" : "") + (child.enabled ? "" : " (disabled)"));
    }
    return items;
}

TEST(TrayMenuModel, DisplayItemsFollowTheConnectedDisplaysAndKeepAnAbsentChoice)
{
    struct Case {
        const char* what;
        std::string chosen;
        std::vector<std::string> displays;
        std::vector<std::string> expected;
    } cases[] = {
        {"primary chosen", "", {"eDP-1", "LG TV"}, {"Primary display *", "eDP-1", "LG TV"}},
        {"a display chosen", "LG TV", {"eDP-1", "LG TV"}, {"Primary display", "eDP-1", "LG TV *"}},
        {"the chosen display unplugged",
         "LG TV",
         {"eDP-1"},
         {"Primary display", "eDP-1", "LG TV (not connected) * (disabled)"}},
        {"no display listed", "", {}, {"Primary display *"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(display_items(c.chosen, c.displays), c.expected) << c.what;
}

TEST(TrayMenuModel, DisplayItemsAreKnownByTheirIdsOnly)
{
    // An empty name means the primary display, while `nullopt` means the id is no display item, so
    // callers must keep the two apart.
    EXPECT_EQ(hud_display_of("hud_display_primary"), "");
    EXPECT_EQ(hud_display_of("hud_display:LG TV"), "LG TV");
    // Whatever follows the prefix is taken as the name unchanged, so a display that happens to be
    // called "hud_display_primary" is not confused with the primary item.
    EXPECT_EQ(hud_display_of("hud_display:hud_display_primary"), "hud_display_primary");
    // The bare prefix "hud_display:" is refused, which leaves the empty name to the primary item
    // alone.
    for (const char* id : {"hud_display", "hud_display:", "hud_display_menu", "hud_size_100", "primary", ""})
        EXPECT_EQ(hud_display_of(id), std::nullopt) << id;
}

} // namespace
} // namespace orvane
