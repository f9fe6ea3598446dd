/*
 * Runs the cue service on a live runtime, with a player that records tones instead of sounding
 * them. Tests talk to the service through its registered commands: a plan goes in with wall-clock
 * times, the service plays each cue when it falls due, and the player notes the tone, the gain and
 * the moment. Since tones arrive while the test thread goes on, tests block in wait_for until
 * enough have come. Changed sound choices come back through a callback that fills `stored`.
 */
#include "cues/cue_commands.h"
#include "cues/cue_service.h"

#include "core/runtime.h"
#include "support/answer_now.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// Records what it is asked to play, and when.
struct RecordingPlayer final : CuePlayer {
    struct Played {
        CueTone tone;
        double gain_db;
        CueClock::time_point at;
    };
    // Guards `played` and `prepared`, as play() can run on another thread while a test waits.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Played> played;
    int prepared = 0;

    void prepare() override
    {
        std::lock_guard lock(mutex);
        ++prepared;
    }
    bool play(CueTone tone, double gain_db) override
    {
        std::lock_guard lock(mutex);
        played.push_back({tone, gain_db, CueClock::now()});
        changed.notify_all();
        return true;
    }
    // Returns a copy of what was played once `count` tones are in or `limit` has passed. It does
    // not say which happened, so callers check the size. A limit of 0 ms takes a snapshot without
    // waiting.
    std::vector<Played> wait_for(std::size_t count, std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, limit, [&] { return played.size() >= count; });
        return played;
    }
};

class CueServiceTest : public ::testing::Test {
  protected:
    // Builds the arguments of schedule_cues by adding each offset to the present wall-clock time,
    // in milliseconds with a fraction: 100 ms from a wall time of 5000.25 gives an atMs of
    // 5100.25.
    Json plan(std::initializer_list<std::pair<std::chrono::milliseconds, const char*>> cues)
    {
        Json list = Json::array();
        const auto wall =
            std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        for (const auto& [in, tone] : cues)
            list.push_back({{"atMs", wall + static_cast<double>(in.count())}, {"tone", tone}});
        return {{"cues", list}};
    }

    Runtime runtime;
    // Borrowed: SetUp hands ownership to the service, so this must not be used after TearDown
    // resets it.
    RecordingPlayer* player = nullptr;
    std::unique_ptr<CueService> service;
    CommandRegistry registry;
    std::vector<CueSounds> stored;

    void SetUp() override
    {
        auto recording = std::make_unique<RecordingPlayer>();
        player = recording.get();
        // Sounds start on at full volume. Tests rely on this: the gain is then 0 dB, and choosing
        // the same values again is no change.
        service =
            std::make_unique<CueService>(runtime.executor(), std::move(recording), CueSounds{true, 100});
        add_cue_commands(registry, *service, {[this](const CueSounds& s) { stored.push_back(s); }});
    }
    void TearDown() override
    {
        // The service goes first, while the runtime whose executor it was given is still up. The
        // commands were registered with a reference to it, so none may be sent after this.
        service.reset();
        runtime.shutdown();
    }
};

TEST_F(CueServiceTest, ThePlanSoundsAtItsMomentsOnTheRuntime)
{
    // Read before plan() reads the wall clock, so time spent setting up cannot make the measured
    // delay look shorter than planned.
    const auto start = CueClock::now();
    EXPECT_EQ(testing::answer_now(registry, "schedule_cues", plan({{100ms, "count"}, {700ms, "change"}})),
              BridgeAnswer(Json(nullptr)));
    auto played = player->wait_for(2, 2s);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].tone, CueTone::count);
    EXPECT_EQ(played[1].tone, CueTone::change);
    EXPECT_DOUBLE_EQ(played[0].gain_db, 0);
    // On time, as the runtime's timer fires (a loaded machine may wake it a little late).
    EXPECT_GE(played[0].at - start, 100ms);
    EXPECT_LT(played[0].at - start, 100ms + CueSchedule::late_limit);
    EXPECT_GE(played[1].at - start, 700ms);
}

TEST_F(CueServiceTest, SoundsOffPlayNothingButKeepThePlanForWhenTheyAreTurnedOn)
{
    EXPECT_EQ(testing::answer_now(registry, "set_cue_sounds", {{"enabled", false}, {"volume", 50}}),
              BridgeAnswer(Json{{"enabled", false}, {"volume", 50}}));
    testing::answer_now(registry, "schedule_cues", plan({{50ms, "count"}, {700ms, "change"}}));
    // This passes the cue at 50 ms and leaves about 500 ms before the next. The missed count must
    // not be made up for once sounds are on, so the first tone heard is the change.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(player->wait_for(1, 0ms).empty());
    testing::answer_now(registry, "set_cue_sounds", {{"enabled", true}, {"volume", 50}});
    auto played = player->wait_for(1, 2s);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].tone, CueTone::change);
    // Half volume on the cubic scale is 60 × log10(0.5) = -18.06 dB.
    EXPECT_NEAR(played[0].gain_db, -18.06, 0.01);
    EXPECT_EQ(stored, (std::vector<CueSounds>{{false, 50}, {true, 50}}));
    EXPECT_EQ(testing::answer_now(registry, "cue_sounds", Json::object()),
              BridgeAnswer(Json{{"enabled", true}, {"volume", 50}}));
}

TEST_F(CueServiceTest, APreviewPlaysOneToneAtTheChosenVolumeAndTheSameChoiceIsNotStoredAgain)
{
    testing::answer_now(registry, "set_cue_sounds", {{"enabled", true}, {"volume", 100}, {"preview", true}});
    auto played = player->wait_for(1, 2s);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].tone, CueTone::count);
    EXPECT_TRUE(stored.empty()) << "the choice did not change";
    testing::answer_now(registry, "set_cue_sounds", {{"enabled", true}, {"volume", 0}, {"preview", true}});
    std::this_thread::sleep_for(100ms);
    // Still the one tone from the first preview: the second call added none.
    EXPECT_EQ(player->wait_for(2, 0ms).size(), 1u) << "0 % is silence";
}

TEST_F(CueServiceTest, BadArgumentsAreRefusedAndChangeNothing)
{
    // The last list holds 17 cues that are each well formed, so it is refused for its length
    // alone.
    for (const Json& bad :
         {Json::object(), Json{{"cues", "soon"}}, Json{{"cues", {{{"atMs", 1}}}}},
          Json{{"cues", {{{"atMs", "1"}, {"tone", "count"}}}}},
          Json{{"cues", {{{"atMs", 1}, {"tone", "beep"}}}}}, Json{{"cues", Json::array({1})}},
          Json{{"cues", Json(std::vector<Json>(17, {{"atMs", 1}, {"tone", "count"}}))}}})
        EXPECT_TRUE(std::holds_alternative<BridgeError>(testing::answer_now(registry, "schedule_cues", bad)))
            << bad.dump();
    // A command is stricter than the reading of stored values: 101 and 5.5 are refused here, where
    // cue_sounds_of would clamp or round them. The checks after the loop show that a refused call
    // leaves the old choice whole.
    for (const Json& bad :
         {Json{{"enabled", true}}, Json{{"enabled", 1}, {"volume", 5}},
          Json{{"enabled", true}, {"volume", 101}}, Json{{"enabled", true}, {"volume", 5.5}},
          Json{{"enabled", true}, {"volume", 5}, {"preview", "no"}}})
        EXPECT_TRUE(std::holds_alternative<BridgeError>(testing::answer_now(registry, "set_cue_sounds", bad)))
            << bad.dump();
    EXPECT_TRUE(stored.empty());
    EXPECT_EQ(service->sounds(), (CueSounds{true, 100}));
}

} // namespace
} // namespace orvane
