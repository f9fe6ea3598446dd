#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ride/timeline.h"

namespace ridesim {

// What one trainer-app link has already told its client.
struct LanCursor {
    bool planSent = false;
    std::string state;
    std::optional<int> intervalIndex;
    nlohmann::json lastSampleKey;
};

// The LAN messages that bring a client from `cursor` up to `frame`, in the order the trainer app sends
// them: "workout_plan" once, "ride_state" on a change, "interval_change" on a new interval,
// "trainer_data" once per ride second; a stopped ride ends with its last sample and "ride_state".
std::vector<nlohmann::json> lanMessages(const nlohmann::json& workoutPlan, const RideFrame& frame,
                                        LanCursor& cursor);

// The trainer app's answer to a pairing message: success only for an "auth" object with the right code.
nlohmann::json pairingAnswer(const nlohmann::json& message, const std::optional<std::string>& expectedCode);

// One WebSocket frame as sent, text or binary.
struct RawFrame {
    bool binary = false;
    std::string payload;
};

// What a broken or hostile trainer app might send: text that is not JSON, JSON of the wrong shape,
// binary frames, frames of several MB (one past the 16 MiB that WebSocket libraries commonly accept
// by default), and last a text frame that is not UTF-8, after which a conforming client fails the link.
std::vector<RawFrame> malformedBurst();

// The `index`th message of a flood: valid JSON of `size` bytes, of a type no client acts on.
std::string floodMessage(std::size_t index, std::size_t size);

} // namespace ridesim
