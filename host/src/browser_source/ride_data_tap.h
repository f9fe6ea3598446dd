#pragma once

#include "core/event_emitter.h"

#include <functional>
#include <string>

namespace orvane {

// The event emitter of the pages' relay with a tap on the ride: every "ride-data" the engine
// sends the HUD also goes, as text, to `on_publication` (on the caller's thread, before the HUD
// has it); everything passes on to `inner` unchanged.
class RideDataTap : public EventEmitter {
  public:
    RideDataTap(EventEmitter& inner, std::function<void(const std::string& text)> on_publication)
        : inner_(inner), on_publication_(std::move(on_publication))
    {
    }

    void emit_to(std::string_view window_label, std::string_view event,
                 const nlohmann::json& payload) override
    {
        if (is_ride_data(window_label, event))
            on_publication_(payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        inner_.emit_to(window_label, event, payload);
    }

    void emit_text_to(std::string_view window_label, std::string_view event, std::string json_text) override
    {
        if (is_ride_data(window_label, event))
            on_publication_(json_text);
        inner_.emit_text_to(window_label, event, std::move(json_text));
    }

    void emit_text_then(std::string_view window_label, std::string_view event, std::string json_text,
                        std::function<void()> taken) override
    {
        if (is_ride_data(window_label, event))
            on_publication_(json_text);
        inner_.emit_text_then(window_label, event, std::move(json_text), std::move(taken));
    }

  private:
    static bool is_ride_data(std::string_view window_label, std::string_view event)
    {
        return window_label == windows::hud && event == events::ride_data;
    }

    EventEmitter& inner_;
    std::function<void(const std::string&)> on_publication_;
};

} // namespace orvane
