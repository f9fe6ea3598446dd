#pragma once

#include "core/event_emitter.h"
#include "platform/shell.h"

namespace orvane {

// The event emitter the host services get: hands each event to the main loop, where the shell
// delivers it to the window of that label (if it exists by then).
class ShellEventEmitter : public EventEmitter {
  public:
    explicit ShellEventEmitter(Shell& shell) : shell_(shell) {}

    void emit_to(std::string_view window_label, std::string_view event,
                 const nlohmann::json& payload) override;
    void emit_text_to(std::string_view window_label, std::string_view event, std::string json_text) override;
    void emit_text_then(std::string_view window_label, std::string_view event, std::string json_text,
                        std::function<void()> taken) override;

  private:
    Shell& shell_;
};

} // namespace orvane
