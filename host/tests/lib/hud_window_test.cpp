/*
 * Checks where the HUD window is placed and how it is created, shown and hidden, with a fake shell
 * in place of a desktop. The placement table feeds displays to hud_frame, whose result is the
 * display's frame divided by its scale. The window tests call create_hud first, since showing and
 * hiding act on the window it makes, and then read the fake's window state or its ordered call
 * log.
 */
#include "lib/hud_window.h"

#include "lib/command_table.h"
#include "lib/window_commands.h"
#include "platform/fake/fake_shell.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

// Builds a display whose work area loses only a strip at the top, work_y - y high. With y 1080,
// work_y 1110 and height 800 the strip is 30 and the work height 770.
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
    // Empty when no display is marked as primary; the first entry of all is then used.
    std::optional<Display> primary;
    std::vector<Display> all;
    // Empty means that there is nothing to place against, so the window keeps the frame it has.
    std::optional<Frame> expected;
};

class HudPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(HudPlacement, CoversTheDisplayBelowItsTopPanel)
{
    const auto& c = GetParam();
    EXPECT_EQ(hud_frame(c.primary, c.all), c.expected);
}

// At scale 2 the 50-pixel panel becomes 25, the width 2880 / 2 = 1440 and the height (1800 - 50) /
// 2 = 875.
const Display retina = display(2880, 1800, 0, 0, 50, 2.0);
// The negative x puts this display to the left of the primary, and the expected frame has to keep
// that sign.
const Display left_of_primary = display(1920, 1080, -1920, 0, 0, 1.0);

// A Frame lists x, y, width and height. Only the top edge follows the work area; x and width are
// those of the whole display, which is why the dock case expects 0 and 1920 and not 80 and 1840.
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

class HudWindow : public ::testing::Test {
  protected:
    FakeShell shell;
};

TEST_F(HudWindow, IsCreatedHiddenTransparentClickThroughAndFloating)
{
    create_hud(shell);
    const auto* hud = shell.window("hud");
    // This one must be an ASSERT, because the lines below dereference the pointer.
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

TEST_F(HudWindow, ShowSetsSizeBeforePositionThenShowsAndRaises)
{
    shell.primary = retina;
    create_hud(shell);
    // Creation makes calls of its own; clearing the log leaves only those of show_hud to compare.
    shell.log.clear();
    show_hud(shell);
    // The whole vector is compared, so an extra, missing or reordered call fails. Ignoring the
    // mouse and floating are applied again at each show, although creation has set both already.
    EXPECT_EQ(shell.log, (std::vector<std::string>{"size hud 1440x875", "position hud 0,25",
                                                   "ignore-mouse hud", "show hud", "float hud"}));
}

TEST_F(HudWindow, ShowWithoutDisplaysKeepsTheFrameAndStillShows)
{
    create_hud(shell);
    show_hud(shell);
    const auto* hud = shell.window("hud");
    EXPECT_TRUE(hud->visible);
    // With no display there is no frame to apply, so the size given at creation remains.
    EXPECT_EQ(hud->width, 1920);
    EXPECT_EQ(hud->height, 1080);
}

TEST_F(HudWindow, CommandsAnswerNullAndDoNothingWithoutAHud)
{
    // The fake refuses to create the window, so the commands find no HUD. They must still answer
    // JSON null, as a success, and make no call on the shell.
    shell.fail_creation = true;
    create_hud(shell);
    CommandTable table;
    add_window_commands(table, shell);
    EXPECT_EQ(table.dispatch("hide_hud", Json::object()), CommandResult(Json(nullptr)));
    EXPECT_EQ(table.dispatch("show_hud", Json::object()), CommandResult(Json(nullptr)));
    EXPECT_TRUE(shell.log.empty());
}

TEST_F(HudWindow, HideBeforeAnyShowLeavesItHidden)
{
    create_hud(shell);
    hide_hud(shell);
    EXPECT_FALSE(shell.window("hud")->visible);
    EXPECT_TRUE(shell.window("hud")->ignores_mouse);
}

} // namespace
} // namespace orvane
