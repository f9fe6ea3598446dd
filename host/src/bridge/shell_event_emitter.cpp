/*
 * Wraps each emit in a task posted to the shell, which does the sending when the task runs. The
 * shell is captured by reference, so it must outlive the queued tasks.
 */
#include "bridge/shell_event_emitter.h"

#include <string>

namespace orvane {

void ShellEventEmitter::emit_to(std::string_view window_label, std::string_view event,
                                const nlohmann::json& payload)
{
    // Label and name arrive as views that may not outlive this call, so the task owns copies.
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

void ShellEventEmitter::emit_text_then(std::string_view window_label, std::string_view event,
                                       std::string json_text, std::function<void()> taken)
{
    // Mutable, so that the callback can be moved out when the task runs.
    shell_.post([&shell = shell_, label = std::string(window_label), name = std::string(event),
                 text = std::move(json_text), taken = std::move(taken)]() mutable {
        shell.emit_text_then(label, name, text, std::move(taken));
    });
}

} // namespace orvane
