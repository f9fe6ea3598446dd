#pragma once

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
};

} // namespace orvane
