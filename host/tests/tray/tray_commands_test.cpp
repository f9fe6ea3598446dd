/*
 * Sends the tray's bridge commands through a CommandRegistry and checks both the answer a page
 * receives and the call that reaches the tray. The fixture plays the tray with callbacks that
 * write to or read from its own fields. A test sets `tray_there` or `shown`, sends a command with
 * `answer_now`, then looks at the answer and at `switched` or `quits`.
 */
#include "tray/tray_commands.h"

#include "support/answer_now.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

using testing::answer_now;

class TrayCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The callbacks capture `this` and read the fields when called, so a test can change
        // `shown` or `tray_there` after registration and the next command sees the new value.
        add_tray_commands(registry,
                          {
                              .set_panel =
                                  [this](std::string_view panel, bool visible) {
                                      // Logged before the result is returned, so a switch is
                                      // recorded even when `tray_there` is false; "rideGraph" with
                                      // false becomes "rideGraph=off".
                                      switched.push_back(std::string(panel) + (visible ? "=on" : "=off"));
                                      return tray_there;
                                  },
                              .shown = [this] { return shown; },
                              .quit = [this] { ++quits; },
                          });
    }
    CommandRegistry registry;
    std::vector<std::string> switched;
    bool tray_there = true;
    bool shown = false;
    int quits = 0;
};

TEST_F(TrayCommandsTest, APanelSwitchGoesToTheTrayAndAnswersNull)
{
    EXPECT_EQ(answer_now(registry, "set_panel_visibility", {{"group", "rideGraph"}, {"visible", false}}),
              BridgeAnswer(Json(nullptr)));
    EXPECT_EQ(answer_now(registry, "set_panel_visibility", {{"group", "segment"}, {"visible", true}}),
              BridgeAnswer(Json(nullptr)));
    EXPECT_EQ(switched, (std::vector<std::string>{"rideGraph=off", "segment=on"}));
}

TEST_F(TrayCommandsTest, ABadSwitchIsRefusedAndSwitchesNothing)
{
    struct Case {
        Json args;
        std::string error;
    };
    // Each case spoils one argument of an otherwise good call. The string "true" is not taken for
    // a boolean, and a missing argument is worded differently from one of the wrong type.
    const std::vector<Case> cases = {
        {{{"group", "quit"}, {"visible", true}},
         "invalid argument `group` for command `set_panel_visibility`: `quit` is not a panel"},
        {{{"group", "power"}, {"visible", "true"}},
         "invalid argument `visible` for command `set_panel_visibility`: expected a boolean"},
        {{{"group", "power"}}, "invalid argument `visible` for command `set_panel_visibility`: missing"},
        {{{"visible", true}}, "invalid argument `group` for command `set_panel_visibility`: missing"},
    };
    for (const auto& c : cases) {
        const auto answer = answer_now(registry, "set_panel_visibility", c.args);
        // Asserted rather than expected, because `std::get` below throws if the answer holds a
        // value instead of an error.
        ASSERT_TRUE(std::holds_alternative<BridgeError>(answer)) << c.args;
        EXPECT_EQ(std::get<BridgeError>(answer).message, c.error);
    }
    EXPECT_TRUE(switched.empty());
}

TEST_F(TrayCommandsTest, ASwitchWithoutATrayFails)
{
    tray_there = false;
    const auto answer =
        answer_now(registry, "set_panel_visibility", {{"group", "power"}, {"visible", false}});
    ASSERT_TRUE(std::holds_alternative<BridgeError>(answer));
    EXPECT_EQ(std::get<BridgeError>(answer).message,
              "command `set_panel_visibility` failed: the tray is not there");
}

TEST_F(TrayCommandsTest, PresenceAnswersWhetherATrayShowsTheIconAndQuitQuits)
{
    EXPECT_EQ(answer_now(registry, "tray_presence"), BridgeAnswer(Json{{"shown", false}}));
    shown = true;
    EXPECT_EQ(answer_now(registry, "tray_presence"), BridgeAnswer(Json{{"shown", true}}));
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(answer_now(registry, "quit"), BridgeAnswer(Json(nullptr)));
    EXPECT_EQ(quits, 1);
}

TEST_F(TrayCommandsTest, OnlyTheSettingsPageMayCallThem)
{
    for (const char* command : {"set_panel_visibility", "tray_presence", "quit"}) {
        // These arguments pass the checks of `set_panel_visibility`, so the refusal comes from the
        // caller "hud". It reads exactly like the answer for a command that does not exist.
        const auto answer = answer_now(registry, command, {{"group", "power"}, {"visible", false}}, "hud");
        ASSERT_TRUE(std::holds_alternative<BridgeError>(answer)) << command;
        EXPECT_EQ(std::get<BridgeError>(answer).message, std::string("unknown command `") + command + "`");
    }
    EXPECT_TRUE(switched.empty());
    EXPECT_EQ(quits, 0);
}

} // namespace
} // namespace orvane
