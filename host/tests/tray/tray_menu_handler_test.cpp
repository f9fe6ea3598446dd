/*
 * Checks what choosing a tray menu item sets off. Tests call the handler directly with an item's
 * id and its mark after the click, or `nullopt` where no mark was read. The effects land in the
 * fixture: page events in `emitter.sent`, everything else in the counters and lists that the
 * callbacks fill. Most tests also check that the other outlets stayed untouched.
 */
#include "tray/tray_menu_handler.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

using nlohmann::json;

struct Sent {
    std::string window, event;
    json payload;
    // Lets a test compare the whole list at once, so window, event, payload and sending order all
    // have to match.
    bool operator==(const Sent&) const = default;
};

class RecordingEmitter : public EventEmitter {
  public:
    std::vector<Sent> sent;
    void emit_to(std::string_view window, std::string_view event, const json& payload) override
    {
        // The views are copied into strings because they need not outlive the call, while the
        // tests read the list later.
        sent.push_back({std::string(window), std::string(event), payload});
    }
};

class TrayMenuHandlerTest : public ::testing::Test {
  protected:
    RecordingEmitter emitter;
    int settings_shown = 0;
    std::vector<int> exits;
    std::vector<std::string> displays_chosen;
    std::vector<HudRequest> hud_requests;
    int arrange_toggles = 0;
    // The callbacks are matched by position. The first and the last both take no arguments, so
    // swapping them would still compile and mix up settings and arrange mode. `emitter` is
    // declared earlier so that it is constructed before the handler receives it.
    TrayMenuHandler handler{emitter,
                            {[this] { ++settings_shown; }, [this](int status) { exits.push_back(status); },
                             [this](const std::string& name) { displays_chosen.push_back(name); },
                             [this](HudRequest request) { hud_requests.push_back(request); },
                             [this] { ++arrange_toggles; }}};
};

TEST_F(TrayMenuHandlerTest, TheHudToggleAsksForTheHudAndTellsNoPage)
{
    handler("toggle_hud", std::nullopt);
    EXPECT_EQ(hud_requests, std::vector<HudRequest>{HudRequest::toggle});
    EXPECT_TRUE(emitter.sent.empty());
    EXPECT_EQ(settings_shown, 0);
}

TEST_F(TrayMenuHandlerTest, PanelChoiceSendsTheFlippedMarkToTheHudAndTheSettingsPage)
{
    handler("segment", false);
    handler("power", true);
    const json segment = {{"group", "segment"}, {"visible", false}},
               power = {{"group", "power"}, {"visible", true}};
    EXPECT_EQ(emitter.sent, (std::vector<Sent>{
                                {"hud", "hud-visibility-toggle", segment},
                                {"settings", "hud-visibility-toggle", segment},
                                {"hud", "hud-visibility-toggle", power},
                                {"settings", "hud-visibility-toggle", power},
                            }));
    EXPECT_EQ(settings_shown, 0);
    EXPECT_TRUE(exits.empty());
}

TEST_F(TrayMenuHandlerTest, UnreadableMarkHeadingAndUnknownIdsDoNothing)
{
    // A real panel, but without a readable mark there is no state to send, so it is dropped just
    // like an unknown id.
    handler("rideGraph", std::nullopt);
    for (const char* id : {"route_header", "something", ""})
        handler(id, std::nullopt);
    EXPECT_TRUE(emitter.sent.empty());
    EXPECT_EQ(settings_shown, 0);
    EXPECT_TRUE(exits.empty());
}

TEST_F(TrayMenuHandlerTest, ChosenSizeGoesToTheHudAndTheSettingsPage)
{
    handler("hud_size_150", true);
    handler("hud_size_200", false); // the item the choice left
    handler("hud_size_125", std::nullopt);
    // Marked as chosen, yet 175 is not one of the sizes on offer, so only the 150 above is sent.
    handler("hud_size_175", true);
    EXPECT_EQ(emitter.sent, (std::vector<Sent>{
                                {"hud", "hud-size-change", {{"percent", 150}}},
                                {"settings", "hud-size-change", {{"percent", 150}}},
                            }));
}

TEST_F(TrayMenuHandlerTest, ChosenDisplayGoesToTheChoiceAndNothingIsSent)
{
    handler("hud_display:LG TV", true);
    handler("hud_display_primary", false); // the item the choice left
    handler("hud_display:eDP-1", std::nullopt);
    // The primary display is reported as an empty name.
    handler("hud_display_primary", true);
    // A prefix with no name after it is ignored rather than read as the primary display, so two
    // choices are recorded and not three.
    handler("hud_display:", true);
    EXPECT_EQ(displays_chosen, (std::vector<std::string>{"LG TV", ""}));
    EXPECT_TRUE(emitter.sent.empty()) << "the choice tells the pages itself";
}

TEST_F(TrayMenuHandlerTest, ArrangeHudEntersAndLeavesArrangeModeEachTime)
{
    handler("arrange_hud", std::nullopt);
    handler("arrange_hud", std::nullopt);
    EXPECT_EQ(arrange_toggles, 2);
    EXPECT_EQ(settings_shown, 0);
    EXPECT_TRUE(emitter.sent.empty()) << "arrange mode tells the HUD itself";
}

TEST_F(TrayMenuHandlerTest, SettingsShowsTheWindowAndQuitExitsWithZero)
{
    handler("settings", std::nullopt);
    EXPECT_EQ(settings_shown, 1);
    // The callback only records the status, so the test process keeps running and can check it.
    handler("quit", std::nullopt);
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_TRUE(emitter.sent.empty());
}

} // namespace
} // namespace orvane
