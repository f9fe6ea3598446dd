#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <variant>

namespace orvane {

// One command invocation from a page, already checked to come from the application's own origin.
struct BridgeCall {
    std::string window; // label of the calling window
    std::string command;
    nlohmann::json args;
    // The call's payload as the page wrote it, JSON text passed on unread; empty when the call
    // carries none.
    std::string payload_text = {};
};

// A call as a page writes it: the command and its arguments as JSON, then, after a newline, the
// payload as JSON text (JSON text holds no raw newline). The payload is not read here.
struct CallText {
    std::string_view header;
    std::string_view payload_text; // empty when the call carries none
};
inline CallText split_call_text(std::string_view text)
{
    const auto newline = text.find('\n');
    if (newline == std::string_view::npos)
        return {text, {}};
    return {text.substr(0, newline), text.substr(newline + 1)};
}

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
