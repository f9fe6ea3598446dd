/*
 * Drives arrange mode through a fake shell, either by calling commands from the command table
 * under a page's label or by calling the objects directly. Display choice, presence and arrange
 * mode share that one shell and emitter, so a step taken through one shows in the window state,
 * the shell's log or the events sent to the page. The window has to exist before any step, and
 * each test starts from a hidden HUD outside arrange mode. The last test needs no window: it
 * checks how reported boxes are read and cut.
 */
#include "windows/hud_arrange_mode.h"

#include "core/command_registry.h"
#include "platform/fake/fake_shell.h"
#include "support/answer_now.h"
#include "support/recording_emitter.h"
#include "windows/arrange_commands.h"
#include "windows/hud_boxes.h"
#include "windows/hud_presence.h"
#include "windows/hud_window.h"
#include "windows/window_commands.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

Display named(std::string name, std::int32_t x)
{
    // The work area equals the whole display, so no panel shifts a position, and `x` alone sets
    // two displays side by side.
    return Display{.name = std::move(name),
                   .width = 1920,
                   .height = 1080,
                   .x = x,
                   .work_x = x,
                   .work_width = 1920,
                   .work_height = 1080,
                   .scale = 1.0};
}

class HudArrangeModeTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        shell.primary = desk;
        shell.all_displays = {desk, tv};
        create_hud(shell);
        add_window_commands(table, shell, choice, presence);
        add_arrange_commands(table, arrange, presence);
        // Creating the window may already have logged operations; dropping them lets a test read
        // the log as its own doing.
        shell.log.clear();
    }
    const FakeShell::Window& hud() const { return *shell.window("hud"); }
    // Picks out the arrange states sent to the HUD page, in order. The display choice writes to
    // the same emitter, so other events have to be filtered out.
    std::vector<Json> told() const
    {
        std::vector<Json> states;
        for (const auto& e : emitter.events())
            if (e.label == "hud" && e.name == "hud-arrange-state")
                states.push_back(e.payload);
        return states;
    }
    // From the page that calls it: the HUD's own commands from "hud", the engine's from "settings".
    BridgeAnswer call(const std::string& command, const Json& args = Json::object())
    {
        const bool engines = command == "show_hud" || command == "hide_hud";
        return testing::answer_now(table, command, args, engines ? "settings" : "hud");
    }
    // Builds the command's whole argument object. Every box gets the same name, so the tests tell
    // boxes apart by their rectangles only.
    static Json boxes_of(std::initializer_list<Rect> rects)
    {
        Json boxes = Json::array();
        for (const auto& r : rects)
            boxes.push_back(
                {{"name", "power"}, {"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}});
        return {{"boxes", boxes}};
    }

    const Display desk = named("eDP-1", 0);
    const Display tv = named("LG TV", 1920);
    // Declaration order matters from here on: the choice, the presence and the arrange mode each
    // hold on to members declared above them, which must be constructed first and destroyed last.
    FakeShell shell;
    testing::RecordingEmitter emitter;
    HudDisplayChoice choice{shell, emitter, [](const std::string&) {}};
    HudPresence presence{shell, choice};
    HudArrangeMode arrange{shell, emitter, choice, presence};
    CommandRegistry table;
    // Both rectangles lie inside a 1920 wide display (1640 + 248 = 1888, 860 + 200 = 1060), so
    // cutting to the window leaves them as they are and they can be compared exactly.
    const Rect power{1640, 32, 248, 60};
    const Rect toolbar{860, 0, 200, 32};
};

TEST_F(HudArrangeModeTest, WithoutARideArrangingShowsTheHudTakingThePointerOnlyWhereItDraws)
{
    call("report_hud_boxes", boxes_of({power}));
    EXPECT_TRUE(hud().ignores_mouse) << "boxes reported while not arranging change nothing";

    // Sent as "settings" by hand, because `call` would send `arrange_hud` as "hud", and that page
    // may not start arranging.
    EXPECT_EQ(testing::answer_now(table, "arrange_hud", {{"arranging", true}}, "settings"),
              BridgeAnswer(Json{{"arranging", true}, {"display", "eDP-1"}}));
    EXPECT_TRUE(hud().visible);
    EXPECT_EQ(hud().input_region, std::vector<Rect>{power}) << "the last boxes reported, at once";
    EXPECT_TRUE(hud().keyboard);

    // The page draws its outlines and toolbar and reports them.
    call("report_hud_boxes", boxes_of({power, toolbar}));
    EXPECT_EQ(hud().input_region, (std::vector<Rect>{power, toolbar}));

    EXPECT_EQ(call("arrange_hud", {{"arranging", false}}),
              BridgeAnswer(Json{{"arranging", false}, {"display", "eDP-1"}}));
    EXPECT_FALSE(hud().visible) << "no ride asked for it";
    EXPECT_TRUE(hud().ignores_mouse);
    EXPECT_TRUE(hud().input_region.empty());
    EXPECT_FALSE(hud().keyboard);
    // One event for entering and one for leaving; the box reports in between send none.
    EXPECT_EQ(told(), (std::vector<Json>{{{"arranging", true}, {"display", "eDP-1"}},
                                         {{"arranging", false}, {"display", "eDP-1"}}}));
}

TEST_F(HudArrangeModeTest, ARideKeepsItsHudThroughArrangingAndTheHudStaysUntilTheRiderIsDone)
{
    call("show_hud");
    call("report_hud_boxes", boxes_of({power}));
    arrange.arrange(true);
    call("show_hud"); // the engine's next ride, or a reloaded engine taking it up again
    EXPECT_EQ(hud().input_region, std::vector<Rect>{power})
        << "showing for a ride keeps the pointer where it was";

    presence.ask(HudRequest::hide); // the rider's shortcut, mid-arranging
    EXPECT_TRUE(hud().visible);
    EXPECT_EQ(hud().input_region, std::vector<Rect>{power}) << "nor does a rider's request";

    // Ending the ride takes away the ride's reason to show the HUD, but arranging is a reason of
    // its own, so the window stays until the toggle below ends it.
    call("hide_hud"); // the ride ends while the rider arranges
    EXPECT_TRUE(hud().visible);
    arrange.toggle(); // the tray's item again
    EXPECT_FALSE(hud().visible);
    EXPECT_TRUE(hud().ignores_mouse);

    // The other order: here the ride outlasts the arranging, and the hide asked for during the
    // last ride does not carry over to this one.
    call("show_hud");
    arrange.arrange(true);
    arrange.arrange(false);
    EXPECT_TRUE(hud().visible) << "the ride still wants it";
    EXPECT_TRUE(hud().ignores_mouse);
    EXPECT_FALSE(hud().keyboard);
}

TEST_F(HudArrangeModeTest, EnteringTwiceOrLeavingWhenNotArrangingChangesNothing)
{
    arrange.arrange(false);
    EXPECT_TRUE(shell.log.empty());
    arrange.arrange(true);
    // Comparing the log's length is enough to show that the second entry did not touch the window
    // at all.
    const auto after_first = shell.log.size();
    arrange.arrange(true);
    EXPECT_EQ(shell.log.size(), after_first);
    EXPECT_EQ(told().size(), 1u);
}

TEST_F(HudArrangeModeTest, ThePageHearsOfTheDisplayTheHudMovesTo)
{
    // Asking for the state is answered directly and adds no event, so this call is missing from
    // the list at the end.
    EXPECT_EQ(call("hud_arrange_state"), BridgeAnswer(Json{{"arranging", false}, {"display", "eDP-1"}}));
    // The fixture does not connect the two, so the test does; without this the arrange mode would
    // not hear of a move.
    choice.on_change([this] { arrange.display_changed(); });
    choice.choose("LG TV");
    // The chosen name is kept while its display is gone, which is why the HUD goes back to "LG TV"
    // below without a second `choose`.
    shell.all_displays = {desk};
    choice.displays_changed(); // unplugged: the HUD is on the primary display meanwhile
    shell.all_displays = {desk, tv};
    choice.displays_changed();
    choice.displays_changed(); // nothing moved
    EXPECT_EQ(told(), (std::vector<Json>{{{"arranging", false}, {"display", "LG TV"}},
                                         {{"arranging", false}, {"display", "eDP-1"}},
                                         {{"arranging", false}, {"display", "LG TV"}}}));
}

TEST_F(HudArrangeModeTest, TheHudsPageMayEndArrangeModeButNeverStartIt)
{
    EXPECT_TRUE(std::holds_alternative<BridgeError>(call("arrange_hud", {{"arranging", true}})));
    EXPECT_FALSE(arrange.arranging());
    EXPECT_FALSE(hud().visible);
    EXPECT_TRUE(hud().ignores_mouse);
    // Started on the object itself, so that the page's only part is the call that ends it.
    arrange.arrange(true);
    EXPECT_EQ(call("arrange_hud", {{"arranging", false}}),
              BridgeAnswer(Json{{"arranging", false}, {"display", "eDP-1"}}));
    EXPECT_FALSE(arrange.arranging());
}

TEST_F(HudArrangeModeTest, MalformedCallsAreRefusedAndLeaveTheRegionAsItWas)
{
    arrange.arrange(true);
    // A good region is set first, so a refused report that still cleared or replaced it would show
    // up below.
    call("report_hud_boxes", boxes_of({power}));
    const Json box{{"x", 1}, {"y", 2}, {"width", 3}, {"height", 4}};
    // One box over the limit, each valid by itself, so only the number can cause the refusal.
    std::vector<Json> too_many(max_hud_boxes + 1, box);
    // In turn: no boxes, null, a lone object in place of a list, numbers as boxes, a missing
    // height, a string as a coordinate, a negative width, and too many.
    for (const Json& bad :
         {Json::object(), Json{{"boxes", nullptr}}, Json{{"boxes", box}}, Json{{"boxes", {1, 2}}},
          Json{{"boxes", {{{"x", 1}, {"y", 2}, {"width", 3}}}}},
          Json{{"boxes", {{{"x", "1"}, {"y", 2}, {"width", 3}, {"height", 4}}}}},
          Json{{"boxes", {{{"x", 1}, {"y", 2}, {"width", -3}, {"height", 4}}}}}, Json{{"boxes", too_many}}})
        EXPECT_TRUE(std::holds_alternative<BridgeError>(call("report_hud_boxes", bad))) << bad.dump();
    // Only a real boolean counts; 1 and "true" are not converted.
    for (const Json& bad : {Json::object(), Json{{"arranging", 1}}, Json{{"arranging", "true"}}})
        EXPECT_TRUE(std::holds_alternative<BridgeError>(call("arrange_hud", bad))) << bad.dump();
    EXPECT_EQ(hud().input_region, std::vector<Rect>{power});
    EXPECT_TRUE(arrange.arranging());
}

TEST(HudBoxes, AreCutToTheWindowAndEmptyOnesLeftOut)
{
    // A cut moves the near edge and shortens the side: x -10 with width 30 ends at 20, so it
    // becomes x 0, width 20, and y -5 with height 40 becomes y 0, height 35. At the far side the
    // limit is 32768, so a box from 32760 keeps 8 of its 100. Fractions such as 10.5 are kept.
    struct Case {
        const char* what;
        Json box;
        std::vector<Rect> read;
    } cases[] = {
        {"inside", {{"x", 10.5}, {"y", 20}, {"width", 30}, {"height", 40}}, {{10.5, 20, 30, 40}}},
        {"over the left and top edges",
         {{"x", -10}, {"y", -5}, {"width", 30}, {"height", 40}},
         {{0, 0, 20, 35}}},
        {"past any window", {{"x", 32760}, {"y", 0}, {"width", 100}, {"height", 10}}, {{32760, 0, 8, 10}}},
        {"wholly outside", {{"x", -100}, {"y", 0}, {"width", 50}, {"height", 10}}, {}},
        {"no area", {{"x", 5}, {"y", 5}, {"width", 0}, {"height", 10}}, {}},
        {"a name is not needed", {{"x", 1}, {"y", 1}, {"width", 1}, {"height", 1}}, {{1, 1, 1, 1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_hud_boxes({{"boxes", {c.box}}}), c.read) << c.what;
    // An empty list is a valid report of nothing drawn, not an error.
    EXPECT_TRUE(read_hud_boxes({{"boxes", Json::array()}}).empty());
}

} // namespace
} // namespace orvane
