/*
 * Checks the command by which the HUD page reports what it draws, from the call in the registry to
 * the drawn area stored on the fake window. A good report replaces the area and is answered with
 * null; a malformed one, or one from another page, is answered with an error. The window is
 * created before the command is registered on the same shell.
 */
#include "windows/hud_drawn_boxes.h"

#include "platform/fake/fake_shell.h"
#include "support/answer_now.h"
#include "windows/hud_window.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using testing::answer_now;

class HudDrawnBoxesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        create_hud(shell);
        add_hud_drawn_boxes_command(registry, shell);
    }
    FakeShell shell;
    CommandRegistry registry;
    // Returns a reference to the window's own field, so each call sees the latest report.
    const DrawnArea& drawn() const { return shell.window("hud")->drawn; }
};

TEST_F(HudDrawnBoxesTest, TheHudPagesBoxesBecomeTheWindowsDrawnArea)
{
    // The second box has no height and is still kept, unlike in `read_hud_boxes`, which leaves out
    // boxes without area. Names are required but do not reach the drawn area.
    const Json boxes =
        Json::array({{{"name", "top-right"}, {"x", 1636.5}, {"y", 32}, {"width", 252}, {"height", 58}},
                     {{"name", "graph-band"}, {"x", 0}, {"y", 900}, {"width", 1920}, {"height", 0}}});
    EXPECT_EQ(answer_now(registry, "report_hud_boxes", {{"boxes", boxes}}, "hud"),
              BridgeAnswer(Json(nullptr)));
    EXPECT_EQ(drawn(), (DrawnArea{{1636.5, 32, 252, 58}, {0, 900, 1920, 0}}));
    // Nothing drawn: an empty area.
    EXPECT_EQ(answer_now(registry, "report_hud_boxes", {{"boxes", Json::array()}}, "hud"),
              BridgeAnswer(Json(nullptr)));
    EXPECT_TRUE(drawn().empty());
}

TEST_F(HudDrawnBoxesTest, AMalformedReportIsRefusedAndTheLastOneStays)
{
    const Json good = Json::array({{{"name", "power"}, {"x", 10}, {"y", 20}, {"width", 30}, {"height", 40}}});
    answer_now(registry, "report_hud_boxes", {{"boxes", good}}, "hud");
    Json too_many = Json::array();
    for (int i = 0; i < 65; ++i)
        too_many.push_back(good[0]);
    // 1e400 is beyond the range of a double, so it becomes infinity: a number by type, but no
    // usable coordinate.
    const Json infinite =
        Json::array({{{"name", "power"}, {"x", 1e400}, {"y", 0}, {"width", 1}, {"height", 1}}});
    // The fifth case lacks only the name, which this command insists on.
    for (const Json& boxes :
         {Json("boxes"), Json::array({1}), too_many, infinite,
          Json::array({{{"x", 0}, {"y", 0}, {"width", 1}, {"height", 1}}}),
          Json::array({{{"name", "power"}, {"x", "0"}, {"y", 0}, {"width", 1}, {"height", 1}}}),
          Json::array({{{"name", "power"}, {"x", 0}, {"y", 0}, {"width", -1}, {"height", 1}}})}) {
        const auto answer = answer_now(registry, "report_hud_boxes", {{"boxes", boxes}}, "hud");
        ASSERT_TRUE(std::holds_alternative<BridgeError>(answer)) << boxes;
        EXPECT_TRUE(std::get<BridgeError>(answer).message.starts_with(
            "invalid argument `boxes` for command `report_hud_boxes`"))
            << std::get<BridgeError>(answer).message;
    }
    EXPECT_EQ(drawn(), (DrawnArea{{10, 20, 30, 40}}));
}

TEST_F(HudDrawnBoxesTest, OnlyTheHudPageReportsIt)
{
    // The arguments are valid, so the refusal can only come from the caller's label; the answer
    // reads as if the command did not exist.
    const auto answer = answer_now(registry, "report_hud_boxes", {{"boxes", Json::array()}}, "settings");
    ASSERT_TRUE(std::holds_alternative<BridgeError>(answer));
    EXPECT_EQ(std::get<BridgeError>(answer).message, "unknown command `report_hud_boxes`");
}

} // namespace
} // namespace orvane
