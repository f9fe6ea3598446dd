/*
 * Checks how stored JSON becomes a sound choice and how a volume in percent becomes a gain in
 * decibels.
 */
#include "cues/cue_sounds.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using nlohmann::json;

TEST(CueSounds, StoredChoicesReadWithDefaultsForWhatIsMissingOrWrong)
{
    // Fields fall back one by one: a bad `enabled` still keeps the volume of 40. Numbers are
    // clamped to 0..100 and rounded, so 33.6 reads as 34.
    struct Case {
        json stored;
        CueSounds read;
    } cases[] = {
        {nullptr, {false, 80}},
        {json::array({true}), {false, 80}},
        {{{"enabled", true}, {"volume", 40}}, {true, 40}},
        {{{"enabled", "yes"}, {"volume", 40}}, {false, 40}},
        {{{"enabled", true}}, {true, 80}},
        {{{"volume", 140}}, {false, 100}},
        {{{"volume", -3}}, {false, 0}},
        {{{"volume", 33.6}}, {false, 34}},
        {{{"volume", "loud"}}, {false, 80}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cue_sounds_of(c.stored), c.read) << c.stored.dump();
        EXPECT_EQ(cue_sounds_of(to_json(c.read)), c.read) << "written back the same";
    }
}

TEST(CueSounds, VolumeFollowsTheDesktopsCubicSliderScale)
{
    // The gain is 60 × log10(volume / 100), so 10 gives -60 dB; 0 has no finite gain, hence
    // nullopt.
    EXPECT_EQ(cue_gain_db(0), std::nullopt);
    EXPECT_DOUBLE_EQ(*cue_gain_db(100), 0);
    EXPECT_NEAR(*cue_gain_db(50), -18.06, 0.01);
    EXPECT_NEAR(*cue_gain_db(10), -60, 0.01);
}

} // namespace
} // namespace orvane
