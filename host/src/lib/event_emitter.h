#pragma once

#include "platform/json_text.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace orvane {

// Sends named events to one window, addressed by its label ("hud", "settings").
// Safe to call from any thread: implementations hand the delivery to the main loop.
// A window that does not exist simply receives nothing.
class EventEmitter {
public:
    virtual ~EventEmitter() = default;
    virtual void emit_to(std::string_view window_label, std::string_view event,
                         const nlohmann::json& payload) = 0;

    // The same with a payload that is already JSON text; a text that is not JSON arrives as
    // null. Emitters that deliver text pass it on unread.
    virtual void emit_json_to(std::string_view window_label, std::string_view event, JsonText payload)
    {
        auto value = nlohmann::json::parse(payload.text, nullptr, false);
        emit_to(window_label, event, value.is_discarded() ? nlohmann::json(nullptr) : std::move(value));
    }
};

} // namespace orvane
