/*
 * Drives the cue schedule with made-up moments instead of a running clock: plans hold cues at
 * offsets from t0, and take_due is called with chosen wake-up times, so no test sleeps. heard()
 * hands a replay's plans to one schedule, then wakes it in order and turns what sounded into
 * strings a table row can list. The last test calls the schedule directly, because it replans
 * between two wake-ups, which a Replay cannot express.
 */
#include "cues/cue_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

using namespace std::chrono_literals;
using enum CueTone;

const CueClock::time_point t0{};

Cue at(std::chrono::milliseconds ms, CueTone tone = count)
{
    return {t0 + ms, tone};
}

// Replans, then wakes at each moment given and records what sounded, as "<ms>:<tone>".
struct Replay {
    std::vector<std::vector<Cue>> plans; // one after the other, before the first wake-up
    std::vector<std::chrono::milliseconds> wakes;
};

std::vector<std::string> heard(const Replay& run)
{
    CueSchedule schedule;
    for (const auto& plan : run.plans)
        schedule.replace(plan);
    std::vector<std::string> out;
    // A wake-up yields at most one tone, and one with nothing due adds no entry, so an empty
    // result means silence throughout.
    for (auto wake : run.wakes)
        if (auto tone = schedule.take_due(t0 + wake))
            out.push_back(std::to_string(wake.count()) + ":" + std::string(cue_tone_name(*tone)));
    return out;
}

TEST(CueSchedule, PlaysEachCueOnceOnTimeAndDropsWhatIsLate)
{
    // Waking at 1070 ms is 70 ms past the first cue and plays it; 1080 ms is 80 ms past and does
    // not. A wake at 3500 ms finds the cues at 1000, 2000 and 3000 too late, which leaves the one
    // at 4000.
    const std::vector<Cue> countdown = {at(1000ms), at(2000ms), at(3000ms), at(4000ms, change)};
    struct Case {
        const char* what;
        Replay run;
        std::vector<std::string> heard;
    } cases[] = {
        {"each at its moment",
         {{countdown}, {1000ms, 2000ms, 3000ms, 4000ms}},
         {"1000:count", "2000:count", "3000:count", "4000:change"}},
        {"woken a little late still plays", {{countdown}, {1070ms}}, {"1070:count"}},
        {"more than 75 ms late is dropped", {{countdown}, {1080ms, 2010ms}}, {"2010:count"}},
        {"a stall drops every cue it overran, none piles up",
         {{countdown}, {3500ms, 4000ms}},
         {"4000:change"}},
        {"a stall that ends on a cue plays that one only", {{countdown}, {3040ms}}, {"3040:count"}},
        {"nothing is due early", {{countdown}, {990ms}}, {}},
        {"plans come in any order",
         {{{at(2000ms), at(1000ms)}}, {1000ms, 2000ms}},
         {"1000:count", "2000:count"}},
        {"two cues of one moment sound once, as the change",
         {{{at(4000ms), at(4200ms, change)}}, {4000ms, 4200ms}},
         {"4000:change"}},
        {"a new plan replaces the last", {{countdown, {at(6000ms)}}, {1000ms, 6000ms}}, {"6000:count"}},
        {"an empty plan silences the last", {{countdown, {}}, {1000ms, 4000ms}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(heard(c.run), c.heard) << c.what;
}

TEST(CueSchedule, ACueReplannedAroundItsMomentDoesNotSoundTwice)
{
    CueSchedule schedule;
    schedule.replace({at(1000ms), at(2000ms)});
    EXPECT_EQ(schedule.take_due(t0 + 1000ms), count);
    // The next sample moves the plan by a few milliseconds: the first cue is the one just played.
    schedule.replace({at(1030ms), at(2030ms)});
    // The cue at 1030 ms is taken for the one played at 1000 ms, so it is neither the next wake-up
    // nor due at 1040 ms.
    EXPECT_EQ(schedule.next_at(), t0 + 2030ms);
    EXPECT_EQ(schedule.take_due(t0 + 1040ms), std::nullopt);
    EXPECT_EQ(schedule.take_due(t0 + 2030ms), count);
    EXPECT_EQ(schedule.next_at(), std::nullopt);
}

} // namespace
} // namespace orvane
