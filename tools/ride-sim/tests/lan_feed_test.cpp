/*
 * Tests the LAN feed's functions directly, with no socket. Frames from a RideTimeline go through
 * lanMessages(), and a LanCursor passed from call to call remembers what was already sent, so one
 * cursor must serve a whole ride. Separate tests cover the answer to a pairing attempt and the two
 * generators of awkward traffic, the malformed burst and the flood messages.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ride/lan_feed.h"
#include "scenario/scenario_loader.h"

using namespace ridesim;
using nlohmann::json;

// Polls four times per ride second and checks that the cursor thins this out to one sample a
// second, with the state and interval changes in their places between.
TEST(LanFeed, AWholeRideStreamsInTheTrainerAppsOrder)
{
    Scenario s = loadScenarioFile(std::string(RIDE_SIM_FIXTURES) + "/short-ride.json");
    RideTimeline timeline(s);
    LanCursor cursor;
    std::vector<json> all;
    // Runs one second past the end so that the "stopped" message is produced. Steps of 0.25 add up
    // exactly in binary, so the clock does not drift.
    for (double clock = 0; clock <= timeline.clockLengthSeconds() + 1; clock += 0.25)
        for (auto& m : lanMessages(timeline.workoutPlan(), timeline.frameAt(clock), cursor))
            all.push_back(m);

    std::vector<std::string> shape; // message types, with consecutive samples collapsed
    std::vector<int> intervalOrder;
    std::vector<double> sampleSeconds;
    for (const auto& m : all) {
        std::string type = m["type"];
        if (type == "interval_change")
            intervalOrder.push_back(m["index"]);
        // Samples sent during the countdown are left out, so that the list begins at ride second
        // 0.
        if (type == "trainer_data" && m["countdownSeconds"] == 0)
            sampleSeconds.push_back(m["elapsedSeconds"]);
        // The state becomes part of the label, which lets the expected list tell countdown,
        // started and stopped apart.
        std::string label = type == "ride_state" ? "ride_state:" + m["state"].get<std::string>() : type;
        if (shape.empty() || shape.back() != label)
            shape.push_back(label);
    }
    std::vector<std::string> expected = {"workout_plan",       "ride_state:countdown", "trainer_data",
                                         "ride_state:started", "interval_change",      "trainer_data",
                                         "interval_change",    "trainer_data",         "interval_change",
                                         "trainer_data",       "ride_state:stopped"};
    EXPECT_EQ(shape, expected);
    EXPECT_EQ(intervalOrder, (std::vector<int>{0, 1, 2}));
    // Seconds 0 to 15 inclusive make 16 samples. Without the cursor, four polls a second would
    // give about four times as many.
    ASSERT_EQ(sampleSeconds.size(), 16u) << "one sample per ride second, 0 to 15";
    for (std::size_t k = 0; k < sampleSeconds.size(); ++k)
        EXPECT_EQ(sampleSeconds[k], static_cast<double>(k));
    EXPECT_EQ(all.front()["intervals"].size(), 3u);
    EXPECT_EQ(all.back()["state"], "stopped");
}

// With no countdown and no plan, the first poll gives just the state and one sample: no
// workout_plan and no interval_change.
TEST(LanFeed, ARideWithoutAPlanSendsNoPlan)
{
    Scenario s = parseScenario(R"({"name": "x", "durationSeconds": 3, "countdownSeconds": 0})", "x.json");
    RideTimeline timeline(s);
    LanCursor cursor;
    auto first = lanMessages(timeline.workoutPlan(), timeline.frameAt(0), cursor);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]["type"], "ride_state");
    EXPECT_EQ(first[1]["type"], "trainer_data");
    // 0.5 lies in the same whole second as 0, and the cursor is the one already used, so nothing
    // new is due.
    EXPECT_TRUE(lanMessages(timeline.workoutPlan(), timeline.frameAt(0.5), cursor).empty()) << "same second";
}

TEST(LanFeed, PairingAnswers)
{
    // `expected` is the code of the current ride, nullopt when there is none. Success needs an
    // object of type "auth" whose code is a string equal to it; the number 123456 does not match
    // "123456". The row with a quote shows that parsed values are compared, not raw JSON text.
    struct Case {
        const char* what;
        json message;
        std::optional<std::string> expected;
        bool success;
    } cases[] = {
        {"right code", {{"code", "123456"}, {"type", "auth"}}, "123456", true},
        {"wrong code", {{"code", "654321"}, {"type", "auth"}}, "123456", false},
        {"code as number", {{"code", 123456}, {"type", "auth"}}, "123456", false},
        {"not auth", {{"code", "123456"}, {"type", "hello"}}, "123456", false},
        {"no ride", {{"code", "123456"}, {"type", "auth"}}, std::nullopt, false},
        {"not an object", json::array(), "123456", false},
        {"quote in code", {{"code", "12\"34"}, {"type", "auth"}}, "12\"34", true},
    };
    for (const auto& c : cases) {
        json answer = pairingAnswer(c.message, c.expected);
        // Compares the whole object, so an extra field in the answer, such as a reason, would fail
        // the test.
        EXPECT_EQ(answer, (json{{"type", "auth_result"}, {"success", c.success}})) << c.what;
    }
}

TEST(LanFeed, TheMalformedBurstHoldsEachKindOfBadFrame)
{
    auto burst = malformedBurst();
    auto any = [&](auto predicate) { return std::any_of(burst.begin(), burst.end(), predicate); };
    // Parsing without exceptions lets the predicates run over each frame, as bad text gives a
    // discarded value instead of a throw.
    auto parsed = [](const RawFrame& f) { return json::parse(f.payload, nullptr, false); };

    EXPECT_TRUE(any([&](const RawFrame& f) { return !f.binary && parsed(f).is_discarded(); })) << "not JSON";
    EXPECT_TRUE(any([&](const RawFrame& f) { return !f.binary && parsed(f).is_array(); })) << "not an object";
    // Looking up a missing key in this non-const object inserts null, so an unrelated frame simply
    // compares unequal. The size limit makes sure that a small frame meets the condition.
    EXPECT_TRUE(any([&](const RawFrame& f) {
        auto m = parsed(f);
        return m.is_object() && m["type"] == "trainer_data" && m["power"].is_string() &&
               f.payload.size() < 1000;
    })) << "a known type with fields of the wrong kind";
    EXPECT_TRUE(any([](const RawFrame& f) { return f.binary && f.payload.size() < 16; }));
    // The shift binds tighter than the comparison: 4 << 20 is 4194304 bytes, and 16 << 20 below is
    // 16777216.
    EXPECT_TRUE(any([](const RawFrame& f) { return f.binary && f.payload.size() >= 4 << 20; }));
    EXPECT_TRUE(any([](const RawFrame& f) { return !f.binary && f.payload.size() > 16 << 20; }))
        << "past the usual default message limit";
    EXPECT_TRUE(any([](const RawFrame& f) {
        return !f.binary && f.payload.starts_with(std::string(100'000, '[')) && f.payload.size() < 1 << 20;
    })) << "JSON nested deeper than any recursive reader survives, within the usual message limit";

    // The small frames come first, so that a reader that drops the link at a large one has seen them.
    auto large = [](const RawFrame& f) { return f.payload.size() > 64 * 1024; };
    auto firstLarge = std::find_if(burst.begin(), burst.end(), large);
    // The last frame is left out of the range because it has its own check below; all others from
    // the first large one on must be large.
    EXPECT_TRUE(std::all_of(firstLarge, burst.end() - 1, large));
    // The JSON parser refuses invalid UTF-8, which is why this frame comes out as discarded.
    EXPECT_TRUE(json::parse(burst.back().payload, nullptr, false).is_discarded() && !burst.back().binary)
        << "text that is not UTF-8 comes last";
}

TEST(LanFeed, FloodMessagesAreValidJsonOfTheAskedSizeThatNoClientActsOn)
{
    // One index has a single digit and the other five, so the padding has to make up the
    // difference for both to reach 4096 bytes exactly.
    for (std::size_t index : {std::size_t{0}, std::size_t{19'999}}) {
        auto text = floodMessage(index, 4096);
        EXPECT_EQ(text.size(), 4096u);
        auto message = json::parse(text);
        EXPECT_EQ(message["type"], "flood");
        EXPECT_EQ(message["n"], index);
    }
}
