/*
 * Tests HUD visibility on two levels. First the plain state functions are run over lists of steps,
 * with no window, and the resulting visibility and tray item are compared. Then the presence
 * object is driven with the same kinds of events against a fake shell, to see that the window
 * follows, that the tray callback hears of changes only, and that reported boxes reach the window.
 */
#include "windows/hud_presence.h"

#include "platform/fake/fake_shell.h"
#include "support/recording_emitter.h"
#include "windows/hud_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

enum class Step { ride_shown, ride_hidden, toggle, show, hide, arrange, arranged };

// Turns a step into the matching state function, so that a case can be written as a list. The
// state goes in by value and the new one comes back, so steps chain without side effects.
HudPresenceState after(HudPresenceState state, Step step)
{
    switch (step) {
    case Step::ride_shown:
        return after_ride_shown(state);
    case Step::ride_hidden:
        return after_ride_hidden(state);
    case Step::toggle:
        return after_request(state, HudRequest::toggle);
    case Step::show:
        return after_request(state, HudRequest::show);
    case Step::hide:
        return after_request(state, HudRequest::hide);
    case Step::arrange:
        return after_arranging(state, true);
    case Step::arranged:
        return after_arranging(state, false);
    }
    // Reached only by a value outside the enum; it gives every path a return.
    return state;
}

TEST(HudPresenceState, TheRiderHidesTheHudForTheRestOfTheRideOnly)
{
    using enum Step;
    // The item's text follows visibility: "Hide HUD" while shown, "Show HUD" while hidden. Its
    // flag is true only during a ride and outside arranging, the time when a request has an
    // effect. For example, ride_shown, hide, arrange, arranged gives visible, hidden, visible,
    // hidden: arranging covers the rider's choice without erasing it.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool visible;
        HudToggleItem item;
    } cases[] = {
        {"before any ride", {}, false, {"Show HUD", false}},
        {"a ride shows it", {ride_shown}, true, {"Hide HUD", true}},
        {"toggled during the ride", {ride_shown, toggle}, false, {"Show HUD", true}},
        {"toggled twice", {ride_shown, toggle, toggle}, true, {"Hide HUD", true}},
        {"hide, then show", {ride_shown, hide, show}, true, {"Hide HUD", true}},
        {"hide twice stays hidden", {ride_shown, hide, hide}, false, {"Show HUD", true}},
        {"the engine showing it again keeps the rider's choice",
         {ride_shown, hide, ride_shown},
         false,
         {"Show HUD", true}},
        {"the ride's end forgets the choice", {ride_shown, hide, ride_hidden}, false, {"Show HUD", false}},
        {"the next ride shows it again",
         {ride_shown, hide, ride_hidden, ride_shown},
         true,
         {"Hide HUD", true}},
        {"outside a ride a request changes nothing", {toggle, show}, false, {"Show HUD", false}},
        {"a hide before the ride is not kept for it", {hide, ride_shown}, true, {"Hide HUD", true}},
        {"arranging shows it outside a ride", {arrange}, true, {"Hide HUD", false}},
        {"arranging shows it when the rider hid it", {ride_shown, hide, arrange}, true, {"Hide HUD", false}},
        {"once arranged, the ride's choice holds again",
         {ride_shown, hide, arrange, arranged},
         false,
         {"Show HUD", true}},
        {"a ride ending while arranging keeps it shown",
         {ride_shown, arrange, ride_hidden},
         true,
         {"Hide HUD", false}},
        {"arranged after the ride ended: hidden",
         {ride_shown, arrange, ride_hidden, arranged},
         false,
         {"Show HUD", false}},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh state; the first case, with no steps, pins down that this
        // state is hidden.
        HudPresenceState state;
        for (Step step : c.steps)
            state = after(state, step);
        EXPECT_EQ(state.visible(), c.visible) << c.what;
        EXPECT_EQ(hud_toggle_item(state), c.item) << c.what;
    }
}

class HudPresenceTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        create_hud(shell);
        // Registered before any step, so `items` holds every change a test causes, in order.
        presence.on_change([this](const HudToggleItem& item) { items.push_back(item); });
    }
    bool shown() const { return shell.window("hud")->visible; }

    // The shell and the emitter come first because the members below are built from them.
    FakeShell shell;
    testing::RecordingEmitter emitter;
    HudDisplayChoice choice{shell, emitter, [](const std::string&) {}};
    HudPresence presence{shell, choice};
    std::vector<HudToggleItem> items;
};

TEST_F(HudPresenceTest, TheWindowFollowsAndTheTrayHearsOfEachChange)
{
    presence.ride_shown();
    EXPECT_TRUE(shown());
    presence.ask(HudRequest::toggle);
    EXPECT_FALSE(shown());
    presence.ride_shown(); // the engine taking the same ride up again
    EXPECT_FALSE(shown());
    presence.ask(HudRequest::show);
    EXPECT_TRUE(shown());
    presence.ask(HudRequest::show);
    presence.ride_hidden();
    EXPECT_FALSE(shown());
    // Six calls but four items: taking up the ride again while hidden, and asking to show what is
    // already shown, change nothing the tray displays.
    EXPECT_EQ(items, (std::vector<HudToggleItem>{
                         {"Hide HUD", true}, {"Show HUD", true}, {"Hide HUD", true}, {"Show HUD", false}}));
}

TEST_F(HudPresenceTest, ShowingAgainPlacesAndRaisesTheHudOnceMore)
{
    presence.ride_shown();
    // Drops what the first showing logged, so the list below is the second call's work alone.
    shell.log.clear();
    presence.ride_shown();
    // The state is the same as before, yet the window operations are repeated; only the tray
    // callback is skipped.
    EXPECT_EQ(shell.log, (std::vector<std::string>{"ignore-mouse hud", "show hud", "float hud"}));
    EXPECT_TRUE(items.size() == 1) << "the tray hears only of changes";
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

TEST_F(HudPresenceTest, WhatThePageDrawsIsTheWindowsDrawnAreaArrangingOrNot)
{
    presence.take_boxes({{32, 32, 200, 100}, {0, 880, 1920, 200}});
    EXPECT_EQ(shell.window("hud")->drawn, (std::vector<Rect>{{32, 32, 200, 100}, {0, 880, 1920, 200}}));
    EXPECT_TRUE(shell.window("hud")->ignores_mouse) << "outside arranging the pointer passes everywhere";
    // Each report replaces the whole area instead of adding to it, so an empty one clears it.
    presence.take_boxes({});
    EXPECT_TRUE(shell.window("hud")->drawn.empty());
}

} // namespace
} // namespace orvane
