/*
 * Turns ride state into the JSON messages of a trainer link, answers pairing messages, and
 * produces bad or bulky frames for fault runs. The ride messages come from comparing a frame with
 * the link's cursor, which is updated as messages are queued, so repeating a call with the same
 * frame adds nothing. The other functions keep no state.
 */
#include "ride/lan_feed.h"

namespace ridesim {

using nlohmann::json;

std::vector<json> lanMessages(const json& workoutPlan, const RideFrame& frame, LanCursor& cursor)
{
    std::vector<json> out;
    if (!cursor.planSent && !workoutPlan.is_null()) {
        json plan = workoutPlan;
        plan["type"] = "workout_plan";
        out.push_back(std::move(plan));
    }
    // Set even when the plan is null, so a plan that turns up later is not sent on this cursor.
    cursor.planSent = true;

    // The stopped state is held back until after the sample below, so that the client gets the
    // final figures first.
    bool stopped = frame.state == "stopped";
    if (!stopped && frame.state != cursor.state) {
        out.push_back({{"type", "ride_state"}, {"state", frame.state}});
        cursor.state = frame.state;
    }
    // A frame without an interval leaves the cursor alone: index 2, then none, then 2 again sends
    // one message.
    if (!stopped && frame.intervalIndex && frame.intervalIndex != cursor.intervalIndex) {
        json interval = frame.interval;
        interval["type"] = "interval_change";
        out.push_back(std::move(interval));
        cursor.intervalIndex = frame.intervalIndex;
    }
    // Both counters are needed because elapsed time alone would not tell count-down samples apart.
    // A new cursor holds null, which differs from this array, so the first frame gives a sample.
    json key = {frame.trainerData.value("elapsedSeconds", 0.0),
                frame.trainerData.value("countdownSeconds", 0.0)};
    if (key != cursor.lastSampleKey) {
        json sample = frame.trainerData;
        sample["type"] = "trainer_data";
        out.push_back(std::move(sample));
        cursor.lastSampleKey = key;
    }
    if (stopped && cursor.state != "stopped") {
        out.push_back({{"type", "ride_state"}, {"state", "stopped"}});
        cursor.state = "stopped";
    }
    return out;
}

json pairingAnswer(const json& message, const std::optional<std::string>& expectedCode)
{
    // Without an expected code, every pairing message is refused.
    bool ok = expectedCode && message.is_object() && message.value("type", "") == "auth" &&
              message.contains("code") && message["code"].is_string() && message["code"] == *expectedCode;
    return {{"type", "auth_result"}, {"success", ok}};
}

std::vector<RawFrame> malformedBurst()
{
    constexpr std::size_t MiB = 1024 * 1024;
    auto bigJson = [](std::size_t size) {
        std::string head = R"({"type":"trainer_data","power":")";
        // The 2 stands for the closing quote and brace. With the 32-byte head, 4 MiB (4194304)
        // takes 4194270 nines.
        return head + std::string(size - head.size() - 2, '9') + "\"}";
    };
    return {
        {false, "not json {"},
        {false, ""},
        {false, "[1,2,3]"},
        {false, "null"},
        {false, R"({"type":42})"},
        {false, R"({"type":"trainer_data","power":"lots","heartRate":{"bpm":[]}})"},
        {false, R"({"type":"ride_state","state":{"nested":true}})"},
        {false, R"({"type":"interval_change","index":-7})"},
        {true, std::string("\x00\x01\x02\xff", 4)},
        {false,
         std::string(500'000, '[') + std::string(500'000, ']')}, // valid JSON, nested half a million deep
        {true, std::string(4 * MiB, '\x5a')},
        {false, bigJson(4 * MiB)},
        {false, bigJson(17 * MiB)},
        {false, "\xff\xfe not utf-8"}, // a conforming reader fails the link here
    };
}

std::string floodMessage(std::size_t index, std::size_t size)
{
    std::string head = R"({"type":"flood","n":)" + std::to_string(index) + R"(,"pad":")";
    // For index 7 the head is 29 bytes, so size 100 gets 69 dots. Comparing before subtracting
    // avoids unsigned wrap-around; a size below 31 still yields the 31-byte message.
    return head + std::string(size > head.size() + 2 ? size - head.size() - 2 : 0, '.') + "\"}";
}

} // namespace ridesim
