#include "bridge/core_plugins.h"

#include "core/bridge_access.h"

namespace orvane {

void add_core_plugins(CommandRegistry& registry, EventEmitter& emitter, const AppConfig& config)
{
    registry.add_at_once(commands::event_emit_to, [&emitter](BridgeCall call) -> BridgeAnswer {
        const std::string target = arg_string(call.args, "target");
        const std::string event = arg_string(call.args, "event");
        // A page sends only the events it is meant to send, and never one the host alone sends
        // (a sign-in's tokens, the trainer link's messages).
        if (!may_send_event(call.window, target, event))
            throw InvalidArgument{"event",
                                  "`" + event + "` is not an event this page may send to `" + target + "`"};
        // The injected bridge sends the payload as text after the call; it is passed on unread.
        if (!call.payload_text.empty())
            emitter.emit_text_to(target, event, std::move(call.payload_text));
        else
            emitter.emit_to(target, event, call.args.value("payload", Json(nullptr)));
        return Json(nullptr);
    });
    registry.add_at_once(commands::app_version, [&config](const BridgeCall&) -> BridgeAnswer {
        return Json(config.identity.version);
    });
    registry.add_at_once(commands::app_service_urls, [&config](const BridgeCall&) -> BridgeAnswer {
        const auto& urls = config.service;
        return Json{{"apiBaseUrl", urls.api_base_url}, {"webBaseUrl", urls.web_base_url}};
    });
}

} // namespace orvane
