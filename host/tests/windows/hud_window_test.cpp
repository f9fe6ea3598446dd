/*
 * Checks how the HUD's display is picked, how its work area becomes a window frame, and how the
 * window is created, shown, moved and hidden. The window functions run against a fake shell that
 * keeps each window's state and a log of calls, so a test can compare the outcome as well as the
 * order of steps. HudDisplayChoice sits on top: it holds the chosen name, moves the HUD when the
 * choice or the displays change, and reports through a store callback, an emitter and a change
 * callback. Tests that compare an exact call sequence clear the log after setup.
 */
#include "windows/hud_window.h"

#include "core/command_registry.h"
#include "platform/fake/fake_shell.h"
#include "support/recording_emitter.h"
#include "windows/window_commands.h"

#include "support/answer_now.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

// Builds a display in physical pixels whose panel takes space at the top alone: the work area
// keeps the full width and ends at the display's bottom edge. With h 800, y 1080 and work_y 1110
// the work height is 800 - 30 = 770. work_y must not be less than y, or the work area comes out
// taller than the display.
Display display(std::uint32_t w, std::uint32_t h, std::int32_t x, std::int32_t y, std::int32_t work_y,
                double scale)
{
    return Display{.width = w,
                   .height = h,
                   .x = x,
                   .y = y,
                   .work_x = x,
                   .work_y = work_y,
                   .work_width = w,
                   .work_height = h - static_cast<std::uint32_t>(work_y - y),
                   .scale = scale};
}

struct PlacementCase {
    const char* name;
    std::optional<Display> primary;
    std::vector<Display> all;
    // Empty when there is no display to take a frame from.
    std::optional<Frame> expected;
};

class HudPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(HudPlacement, CoversTheDisplayBelowItsTopPanel)
{
    const auto& c = GetParam();
    auto display = hud_display("", c.primary, c.all);
    // A missing display becomes nullopt before hud_frame is reached, so the empty optional is not
    // dereferenced.
    EXPECT_EQ(display ? std::optional<Frame>(hud_frame(*display)) : std::nullopt, c.expected);
}

// Divided by its scale of 2 this gives the frame the cases expect: y 50 / 2 = 25, width 2880 / 2 =
// 1440, height (1800 - 50) / 2 = 875.
const Display retina = display(2880, 1800, 0, 0, 50, 2.0);
// The negative x has to survive into the frame, which would fail if a signed position were handled
// as unsigned.
const Display left_of_primary = display(1920, 1080, -1920, 0, 0, 1.0);

// The lambda at the end turns the name of a case into the suffix of its test, so names must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HudPlacement,
    ::testing::Values(
        PlacementCase{"scaled_with_top_panel", retina, {left_of_primary, retina}, Frame{0, 25, 1440, 875}},
        PlacementCase{
            "no_top_panel_gives_full_height", display(1920, 1080, 0, 0, 0, 1.0), {}, Frame{0, 0, 1920, 1080}},
        PlacementCase{
            "primary_wins_over_the_first_listed", retina, {left_of_primary}, Frame{0, 25, 1440, 875}},
        PlacementCase{"no_primary_takes_the_first",
                      std::nullopt,
                      {left_of_primary, retina},
                      Frame{-1920, 0, 1920, 1080}},
        // A dock at the left narrows the work area but not the HUD.
        PlacementCase{"left_dock_is_covered",
                      Display{.width = 1920,
                              .height = 1080,
                              .work_x = 80,
                              .work_y = 30,
                              .work_width = 1840,
                              .work_height = 1050,
                              .scale = 1.0},
                      {},
                      Frame{0, 30, 1920, 1050}},
        // A display below the primary: the height runs from its work area to its own bottom edge.
        PlacementCase{"display_below",
                      std::nullopt,
                      {display(1000, 800, 0, 1080, 1110, 1.0)},
                      Frame{0, 1110, 1000, 770}},
        PlacementCase{"no_display_keeps_the_frame", std::nullopt, {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

Display named(std::string name, Display d)
{
    d.name = std::move(name);
    return d;
}

// The lookup goes in three steps: a listed display whose whole name equals the choice, then the
// primary, then the first in the list. The cases vary the list order so that a pick by position
// alone would fail.
TEST(HudDisplay, TheChosenDisplayWhileConnectedElseThePrimaryElseTheFirst)
{
    // Its scale of 2 applies to the position too: x 1920 becomes 960 and 3840x2160 becomes
    // 1920x1080, the frame checked at the end of this test.
    const Display tv = named("LG TV", display(3840, 2160, 1920, 0, 0, 2.0));
    const Display desk = named("eDP-1", display(1920, 1080, 0, 0, 30, 1.0));
    const Display side = named("HDMI-1", display(1280, 1024, -1280, 0, 0, 1.0));
    struct Case {
        const char* what;
        std::string chosen;
        std::optional<Display> primary;
        std::vector<Display> all;
        std::optional<std::string> expected;
    } cases[] = {
        {"the chosen display", "LG TV", desk, {desk, tv, side}, "LG TV"},
        {"the chosen one even when it is listed first", "HDMI-1", desk, {side, desk, tv}, "HDMI-1"},
        {"empty means the primary display", "", desk, {tv, desk}, "eDP-1"},
        {"a chosen display that is away: the primary", "LG TV", desk, {desk, side}, "eDP-1"},
        {"away and no primary: the first listed", "LG TV", std::nullopt, {side, desk}, "HDMI-1"},
        {"the choice is a whole name, not a part", "LG", desk, {desk, tv}, "eDP-1"},
        {"the primary's own name", "eDP-1", desk, {tv, desk}, "eDP-1"},
        {"no display at all", "LG TV", std::nullopt, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto display = hud_display(c.chosen, c.primary, c.all);
        EXPECT_EQ(display ? std::optional<std::string>(display->name) : std::nullopt, c.expected) << c.what;
    }
    // The frame follows the display chosen: the TV's work area, in its own logical points.
    EXPECT_EQ(hud_frame(*hud_display("LG TV", desk, std::vector{desk, tv})), (Frame{960, 0, 1920, 1080}));
}

// Shared setup with no displays and no window; a test adds what it needs. The order of the members
// matters: choice holds on to the shell and the emitter, and presence is built from choice, so
// those must be constructed first.
class HudWindow : public ::testing::Test {
  protected:
    FakeShell shell;
    testing::RecordingEmitter emitter;
    // Names in the order they were handed over for storing; staying empty proves that a step saved
    // nothing.
    std::vector<std::string> stored;
    HudDisplayChoice choice{shell, emitter, [this](const std::string& name) { stored.push_back(name); }};
    HudPresence presence{shell, choice};
};

TEST_F(HudWindow, IsCreatedHiddenTransparentClickThroughAndFloating)
{
    create_hud(shell);
    const auto* hud = shell.window("hud");
    // Stops the test here if creation failed, since the checks below dereference the pointer.
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->options.title, "Orvane HUD");
    EXPECT_EQ(hud->options.page, "/hud");
    EXPECT_EQ(hud->options.width, 1920);
    EXPECT_EQ(hud->options.height, 1080);
    EXPECT_FALSE(hud->visible);
    EXPECT_FALSE(hud->options.decorated);
    EXPECT_TRUE(hud->options.transparent);
    EXPECT_TRUE(hud->options.always_on_top);
    EXPECT_TRUE(hud->options.overlay);
    EXPECT_TRUE(hud->ignores_mouse);
    EXPECT_TRUE(hud->floating);
}

// The log pins the full sequence of a show. The size comes before the position, and click-through
// is set again before the window becomes visible.
TEST_F(HudWindow, ShowSetsSizeBeforePositionThenShowsAndRaises)
{
    shell.primary = retina;
    create_hud(shell);
    shell.log.clear();
    show_hud(shell);
    // The first entry ends in a space because this display was built without a name.
    EXPECT_EQ(shell.log, (std::vector<std::string>{"display hud ", "size hud 1440x875", "position hud 0,25",
                                                   "ignore-mouse hud", "show hud", "float hud"}));
}

// With neither a primary nor a list there is no frame to apply, so the size given at creation,
// 1920x1080, stays.
TEST_F(HudWindow, ShowWithoutDisplaysKeepsTheFrameAndStillShows)
{
    create_hud(shell);
    show_hud(shell);
    const auto* hud = shell.window("hud");
    EXPECT_TRUE(hud->visible);
    EXPECT_EQ(hud->width, 1920);
    EXPECT_EQ(hud->height, 1080);
}

// A failed creation leaves no window behind. Both commands must still answer null, not an error,
// and make no shell call that would be logged.
TEST_F(HudWindow, CommandsAnswerNullAndDoNothingWithoutAHud)
{
    shell.fail_creation = true;
    create_hud(shell);
    CommandRegistry table;
    add_window_commands(table, shell, choice, presence);
    EXPECT_EQ(testing::answer_now(table, "hide_hud", Json::object()), BridgeAnswer(Json(nullptr)));
    EXPECT_EQ(testing::answer_now(table, "show_hud", Json::object()), BridgeAnswer(Json(nullptr)));
    EXPECT_TRUE(shell.log.empty());
}

// A desk display (primary) and a TV to its right.
class HudDisplayChoiceTest : public HudWindow {
  protected:
    // The displays are in place before the window is created, and the window is still hidden when
    // a test begins.
    void SetUp() override
    {
        shell.primary = desk;
        shell.all_displays = {desk, tv};
        choice.on_change([this] { ++changes; });
        create_hud(shell);
    }
    // Keeps the payloads of one event to one window, in the order sent, so other emitted events
    // don't disturb the comparison.
    std::vector<nlohmann::json> sent_to_settings() const
    {
        std::vector<nlohmann::json> sent;
        for (const auto& e : emitter.events())
            if (e.label == "settings" && e.name == "hud-display-change")
                sent.push_back(e.payload);
        return sent;
    }
    // Declared after SetUp but already initialised when it runs, because the fixture is fully
    // constructed first.
    const Display desk = named("eDP-1", display(1920, 1080, 0, 0, 30, 1.0));
    const Display tv = named("LG TV", display(3840, 2160, 1920, 0, 0, 2.0));
    int changes = 0;
};

TEST_F(HudDisplayChoiceTest, ChoosingMovesTheShownHudAtOnceWithoutHidingItAndStoresTheChoice)
{
    // The HUD has to be visible beforehand, as the test is about moving it without a hide and a
    // second show.
    show_hud(shell, choice.chosen());
    shell.log.clear();
    choice.choose("LG TV");
    EXPECT_EQ(shell.log,
              (std::vector<std::string>{"display hud LG TV", "size hud 1920x1080", "position hud 960,0"}));
    EXPECT_TRUE(shell.window("hud")->visible);
    EXPECT_EQ(stored, std::vector<std::string>{"LG TV"});
    // The JSON library reads a braced list of pairs that start with a string as an object, while
    // the two plain names become an array.
    EXPECT_EQ(sent_to_settings(),
              (std::vector<nlohmann::json>{{{"chosen", "LG TV"}, {"displays", {"eDP-1", "LG TV"}}}}));
    EXPECT_EQ(changes, 1);

    shell.log.clear();
    choice.choose("LG TV");
    EXPECT_TRUE(shell.log.empty()) << "the same choice again changes nothing";
    EXPECT_EQ(stored.size(), 1u);
    // Going back to the primary is a change like any other: the window moves and the empty name is
    // stored.
    choice.choose("");
    EXPECT_EQ(shell.log.front(), "display hud eDP-1");
    EXPECT_EQ(stored, (std::vector<std::string>{"LG TV", ""}));
}

TEST_F(HudDisplayChoiceTest, TheHudGoesToThePrimaryWhileTheChosenDisplayIsAwayAndComesBack)
{
    choice.restore("LG TV");
    show_hud(shell, choice.chosen());
    EXPECT_EQ(shell.window("hud")->display, "LG TV");

    // Changing the fake's list notifies no one; choice looks again when displays_changed is
    // called.
    shell.all_displays = {desk};
    choice.displays_changed();
    const auto* hud = shell.window("hud");
    EXPECT_EQ(hud->display, "eDP-1");
    // The desk has scale 1 and a panel of 30, so the height is 1080 - 30 = 1050.
    EXPECT_EQ((Frame{hud->x, hud->y, hud->width, hud->height}), (Frame{0, 30, 1920, 1050}));
    EXPECT_TRUE(hud->visible);
    EXPECT_EQ(choice.chosen(), "LG TV") << "the choice is kept while the display is away";

    shell.all_displays = {desk, tv};
    choice.displays_changed();
    // The pointer taken earlier is read again here, so the same window must have moved back, not
    // been replaced.
    EXPECT_EQ(hud->display, "LG TV");
    EXPECT_EQ((Frame{hud->x, hud->y, hud->width, hud->height}), (Frame{960, 0, 1920, 1080}));
    EXPECT_TRUE(stored.empty()) << "displays coming and going store nothing";
    EXPECT_EQ(sent_to_settings(),
              (std::vector<nlohmann::json>{{{"chosen", "LG TV"}, {"displays", {"eDP-1"}}},
                                           {{"chosen", "LG TV"}, {"displays", {"eDP-1", "LG TV"}}}}));
    EXPECT_EQ(changes, 2);
}

TEST_F(HudDisplayChoiceTest, AStoredChoiceThatIsNoNameMeansThePrimaryDisplay)
{
    for (const nlohmann::json& stored_value :
         {nlohmann::json(nullptr), nlohmann::json(3), nlohmann::json::array({"LG TV"}),
          nlohmann::json{{"name", "LG TV"}}}) {
        // Starts each round from a real name, so an empty result can only come from the unusable
        // value restored next.
        choice.restore("LG TV");
        choice.restore(stored_value);
        EXPECT_EQ(choice.chosen(), "") << stored_value.dump();
    }
    EXPECT_TRUE(stored.empty());
    EXPECT_TRUE(emitter.events().empty()) << "restoring tells no one";
}

TEST_F(HudDisplayChoiceTest, CommandsReportChooseAndShowOnTheChosenDisplay)
{
    CommandRegistry table;
    add_window_commands(table, shell, choice, presence);
    EXPECT_EQ(testing::answer_now(table, "hud_display", Json::object()),
              BridgeAnswer(Json{{"chosen", ""}, {"displays", {"eDP-1", "LG TV"}}}));
    EXPECT_EQ(testing::answer_now(table, "choose_hud_display", Json{{"name", "LG TV"}}),
              BridgeAnswer(Json{{"chosen", "LG TV"}, {"displays", {"eDP-1", "LG TV"}}}));
    // A missing, null or numeric name is refused with an error, and the check after the loop shows
    // that the earlier choice survives.
    for (const Json& bad : {Json::object(), Json{{"name", nullptr}}, Json{{"name", 2}}})
        EXPECT_TRUE(
            std::holds_alternative<BridgeError>(testing::answer_now(table, "choose_hud_display", bad)))
            << bad.dump();
    EXPECT_EQ(choice.chosen(), "LG TV");
    testing::answer_now(table, "show_hud", Json::object());
    EXPECT_TRUE(shell.window("hud")->visible);
    // 1920 / 2 = 960 is the TV's left edge; on the desk display x would be 0, so this proves that
    // the command used the choice.
    EXPECT_EQ(shell.window("hud")->x, 960);
}

// Hiding a window that was never shown must be harmless and must not make it catch the mouse.
TEST_F(HudWindow, HideBeforeAnyShowLeavesItHidden)
{
    create_hud(shell);
    hide_hud(shell);
    EXPECT_FALSE(shell.window("hud")->visible);
    EXPECT_TRUE(shell.window("hud")->ignores_mouse);
}

} // namespace
} // namespace orvane
