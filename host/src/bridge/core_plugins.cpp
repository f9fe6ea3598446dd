#include "bridge/core_plugins.h"

#include "bridge/command_table.h"

namespace orvane {

void add_core_plugins(PluginRegistry& plugins, EventEmitter& emitter, const AppConfig& config)
{
    plugins.add("event", "emit_to", [&emitter](BridgeCall call, BridgeReply reply) {
        std::string target, event;
        try {
            target = arg_string(call.args, "target");
            event = arg_string(call.args, "event");
        } catch (const InvalidArgument& e) {
            return reply(BridgeError{"invalid argument `" + e.key + "` for command `" + call.command +
                                     "`: " + e.reason});
        }
        // The injected bridge sends the payload as text after the call; it is passed on unread.
        if (!call.payload_text.empty())
            emitter.emit_text_to(target, event, std::move(call.payload_text));
        else
            emitter.emit_to(target, event, call.args.value("payload", Json(nullptr)));
        reply(Json(nullptr));
    });
    plugins.add("app", "version",
                [&config](BridgeCall, BridgeReply reply) { reply(Json(config.identity.version)); });
    plugins.add("app", "service_urls", [&config](BridgeCall, BridgeReply reply) {
        const auto& urls = config.service;
        reply(Json{{"apiBaseUrl", urls.api_base_url}, {"webBaseUrl", urls.web_base_url}});
    });
}

} // namespace orvane
