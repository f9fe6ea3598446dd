#include "bridge/shell_event_emitter.h"

#include <string>

namespace orvane {

void ShellEventEmitter::emit_to(std::string_view window_label, std::string_view event,
                                const nlohmann::json& payload)
{
    shell_.post([&shell = shell_, label = std::string(window_label), name = std::string(event), payload] {
        shell.emit_to(label, name, payload);
    });
}

void ShellEventEmitter::emit_text_to(std::string_view window_label, std::string_view event,
                                     std::string json_text)
{
    shell_.post([&shell = shell_, label = std::string(window_label), name = std::string(event),
                 text = std::move(json_text)] { shell.emit_text_to(label, name, text); });
}

} // namespace orvane
