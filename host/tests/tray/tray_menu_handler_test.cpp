#include "lib/tray_menu_handler.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace orvane {
namespace {

using nlohmann::json;

struct Sent {
    std::string window, event;
    json payload;
    bool operator==(const Sent&) const = default;
};

class RecordingEmitter : public EventEmitter {
  public:
    std::vector<Sent> sent;
    void emit_to(std::string_view window, std::string_view event, const json& payload) override
    {
        sent.push_back({std::string(window), std::string(event), payload});
    }
};

class TrayMenuHandlerTest : public ::testing::Test {
  protected:
    RecordingEmitter emitter;
    int settings_shown = 0;
    std::vector<int> exits;
    std::map<std::string, bool> marks;
    TrayMenuHandler handler{emitter,
                            {[this] { ++settings_shown; }, [this](int status) { exits.push_back(status); },
                             [this](std::string_view id) -> std::optional<bool> {
                                 auto it = marks.find(std::string(id));
                                 return it == marks.end() ? std::nullopt : std::optional(it->second);
                             }}};
};

TEST_F(TrayMenuHandlerTest, PanelChoiceSendsTheFlippedMarkToTheHudOnly)
{
    marks = {{"segment", false}, {"power", true}};
    handler("segment");
    handler("power");
    EXPECT_EQ(emitter.sent, (std::vector<Sent>{
                                {"hud", "hud-visibility-toggle", {{"group", "segment"}, {"visible", false}}},
                                {"hud", "hud-visibility-toggle", {{"group", "power"}, {"visible", true}}},
                            }));
    EXPECT_EQ(settings_shown, 0);
    EXPECT_TRUE(exits.empty());
}

TEST_F(TrayMenuHandlerTest, UnreadableMarkHeadingAndUnknownIdsDoNothing)
{
    for (const char* id : {"rideGraph", "route_header", "something", ""})
        handler(id);
    EXPECT_TRUE(emitter.sent.empty());
    EXPECT_EQ(settings_shown, 0);
    EXPECT_TRUE(exits.empty());
}

TEST_F(TrayMenuHandlerTest, SettingsShowsTheWindowAndQuitExitsWithZero)
{
    handler("settings");
    EXPECT_EQ(settings_shown, 1);
    handler("quit");
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_TRUE(emitter.sent.empty());
}

} // namespace
} // namespace orvane
