#pragma once

#include "platform/json_text.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace orvane {

// One command invocation from a page, already checked to come from the application's own origin.
struct BridgeCall {
    std::string window; // label of the calling window
    std::string command;
    nlohmann::json args;
    // The `payload` argument when the page sent it apart from `args`, as JSON text.
    std::optional<JsonText> payload_text = std::nullopt;
};

// What the page receives: a JSON result, or an error string.
struct BridgeError {
    std::string message;
    bool operator==(const BridgeError&) const = default;
};
using BridgeAnswer = std::variant<nlohmann::json, BridgeError>;

// Answers a call exactly once, on the main thread; may be kept and called later.
using BridgeReply = std::function<void(BridgeAnswer)>;
using BridgeHandler = std::function<void(BridgeCall call, BridgeReply reply)>;

} // namespace orvane
