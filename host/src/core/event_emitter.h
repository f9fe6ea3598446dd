#pragma once

#include "bridge_contract.h"
#include "text/bounded_json.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace orvane {

// The page that runs the ride engine. Events that answer no call of a page (a tray choice, a
// display connected) and concern the engine go there.
inline constexpr std::string_view ride_engine_window = windows::settings;

// Sends named events to one window, addressed by its label (windows::hud, windows::settings).
// Safe to call from any thread: implementations hand the delivery to the main loop.
// A window that does not exist simply receives nothing.
class EventEmitter {
  public:
    virtual ~EventEmitter() = default;
    virtual void emit_to(std::string_view window_label, std::string_view event,
                         const nlohmann::json& payload) = 0;
    // The same for a payload that is already JSON text (a page's event, a trainer-link message): the page
    // reads it; text that is not JSON is dropped. This default reads it here instead.
    virtual void emit_text_to(std::string_view window_label, std::string_view event, std::string json_text)
    {
        auto payload = parse_json_within_depth(json_text);
        if (!payload.is_discarded())
            emit_to(window_label, event, payload);
    }
    // The same, then `taken` (on any thread) once the page has taken the event in; a sender
    // that must not run ahead of the page (the trainer link) waits for it. This default calls
    // it as soon as the event is handed over.
    virtual void emit_text_then(std::string_view window_label, std::string_view event, std::string json_text,
                                std::function<void()> taken)
    {
        emit_text_to(window_label, event, std::move(json_text));
        taken();
    }
};

} // namespace orvane
