/*
 * Tests how the HUD's shortcut is chosen at start, changed by command and reported, with a fake
 * desktop in place of real key grabbing. The fixture hands the fake to HudShortcut and registers
 * the shortcut commands on it. Bound keys, stored accelerators and emitted events each land in a
 * list, which the tests compare after each step.
 */
#include "shortcut/hud_shortcut.h"

#include "shortcut/shortcut_commands.h"
#include "support/answer_now.h"
#include "support/recording_emitter.h"

#include <gtest/gtest.h>

#include <set>

namespace orvane {
namespace {

// A desktop on which some keys are held by other programs.
struct FakeWay final : GlobalShortcut {
    // Canonical names, as accelerator_name writes them; another spelling of the same key would not
    // match.
    std::set<std::string> held_elsewhere;
    // Not owned, and must be set before the first bind, which writes through it. The list lives in
    // the test, since the fake itself is moved into the HudShortcut.
    std::vector<std::string>* bound;
    std::string_view mechanism() const override { return "x11"; }
    Outcome bind(const Accelerator& a, Pressed) override
    {
        // A refused key is not recorded, so `bound` lists successful binds only.
        if (held_elsewhere.contains(accelerator_name(a)))
            return Outcome::taken;
        bound->push_back(accelerator_name(a));
        return Outcome::active;
    }
    void unbind() override {}
};

class HudShortcutTest : public ::testing::Test {
  protected:
    void start(std::set<std::string> elsewhere, nlohmann::json stored = nullptr)
    {
        auto way = std::make_unique<FakeWay>();
        way->held_elsewhere = std::move(elsewhere);
        way->bound = &bound;
        shortcut.start(std::move(way), stored);
        add_shortcut_commands(registry, shortcut);
    }
    // Gives for example "Super+F9 active"; an error answer makes std::get throw and fails the
    // test.
    std::string state_of(const BridgeAnswer& answer) const
    {
        const auto& json = std::get<nlohmann::json>(answer);
        return json["label"].get<std::string>() + " " + json["state"].get<std::string>();
    }

    testing::RecordingEmitter emitter;
    std::vector<std::string> stored_accelerators, bound;
    // Declared after the emitter and the lists its callbacks use, so it is destroyed before them.
    HudShortcut shortcut{emitter, [] {}, [this](const std::string& a) { stored_accelerators.push_back(a); }};
    CommandRegistry registry;
};

TEST_F(HudShortcutTest, StartsWithCtrlAltHOrTheStoredOne)
{
    start({}, "<Super>F9");
    EXPECT_EQ(bound, std::vector<std::string>{"<Super>F9"});
    EXPECT_EQ(shortcut.state(), (nlohmann::json{{"accelerator", "<Super>F9"},
                                                {"label", "Super+F9"},
                                                {"mechanism", "x11"},
                                                {"state", "active"},
                                                {"command", "orvane --toggle-hud"}}));
    // Nothing stored, a letter without a modifier and a value that isn't text all fall back to
    // Ctrl+Alt+H.
    for (const nlohmann::json& unreadable :
         {nlohmann::json(nullptr), nlohmann::json("h"), nlohmann::json(3)}) {
        bound.clear();
        HudShortcut other{emitter, [] {}, {}};
        auto way = std::make_unique<FakeWay>();
        way->bound = &bound;
        other.start(std::move(way), unreadable);
        EXPECT_EQ(bound, std::vector<std::string>{"<Control><Alt>h"}) << unreadable.dump();
    }
}

TEST_F(HudShortcutTest, AKeyHeldElsewhereAtStartIsReported)
{
    start({"<Control><Alt>h"});
    // The key is still reported with its label although it could not be bound, so the page can
    // name it.
    EXPECT_EQ(state_of(testing::answer_now(registry, "hud_shortcut")), "Ctrl+Alt+H taken");
}

TEST_F(HudShortcutTest, ANewShortcutIsHeldStoredAndToldOrRefusedKeepingTheOneBefore)
{
    start({"<Control><Alt>k"});
    EXPECT_EQ(state_of(testing::answer_now(registry, "set_hud_shortcut", {{"accelerator", "<Super>F9"}})),
              "Super+F9 active");
    // Only the changed shortcut is stored; the default taken at start is not.
    EXPECT_EQ(stored_accelerators, std::vector<std::string>{"<Super>F9"});
    ASSERT_EQ(emitter.events().size(), 1u);
    EXPECT_EQ(emitter.events()[0].label, "settings");
    EXPECT_EQ(emitter.events()[0].name, "hud-shortcut-change");

    // The two refusals differ: this key is valid but held elsewhere, while the next one cannot be
    // a shortcut at all.
    EXPECT_EQ(testing::answer_now(registry, "set_hud_shortcut", {{"accelerator", "<Control><Alt>k"}}),
              BridgeAnswer(BridgeError{"Ctrl+Alt+K is held by another program. Choose another."}));
    EXPECT_EQ(testing::answer_now(registry, "set_hud_shortcut", {{"accelerator", "k"}}),
              BridgeAnswer(BridgeError{
                  "A shortcut needs Ctrl, Alt or Super with its key (a function key may stand alone)."}));
    EXPECT_TRUE(std::holds_alternative<BridgeError>(testing::answer_now(registry, "set_hud_shortcut", {})));
    EXPECT_EQ(bound.back(), "<Super>F9") << "the one before is held again";
    EXPECT_EQ(state_of(testing::answer_now(registry, "hud_shortcut")), "Super+F9 active");
    // None of the three refused calls stored anything.
    EXPECT_EQ(stored_accelerators.size(), 1u);
}

} // namespace
} // namespace orvane
