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
    cursor.planSent = true;

    bool stopped = frame.state == "stopped";
    if (!stopped && frame.state != cursor.state) {
        out.push_back({{"type", "ride_state"}, {"state", frame.state}});
        cursor.state = frame.state;
    }
    if (!stopped && frame.intervalIndex && frame.intervalIndex != cursor.intervalIndex) {
        json interval = frame.interval;
        interval["type"] = "interval_change";
        out.push_back(std::move(interval));
        cursor.intervalIndex = frame.intervalIndex;
    }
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
    bool ok = expectedCode && message.is_object() && message.value("type", "") == "auth" &&
              message.contains("code") && message["code"].is_string() && message["code"] == *expectedCode;
    return {{"type", "auth_result"}, {"success", ok}};
}

} // namespace ridesim
