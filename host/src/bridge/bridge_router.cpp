/*
 * Answers a page's call according to the prefix of its command name, and turns a std::exception
 * thrown on the way into an error reply.
 */
#include "bridge/bridge_router.h"

#include <exception>

namespace orvane {

void BridgeRouter::operator()(BridgeCall call, BridgeReply reply) const
{
    // Nothing may escape into the C callback that delivered the call.
    try {
        if (call.command.starts_with("plugin:")) {
            // A false result is answered here as an unknown name; after true this function sends
            // no reply itself.
            if (!plugins_.dispatch(call, reply))
                reply(BridgeError{"unknown command `" + call.command + "`"});
            return;
        }
        CommandResult result = commands_.dispatch(call.command, call.args);
        if (auto* error = std::get_if<CommandError>(&result))
            reply(BridgeError{error->message});
        else
            reply(std::get<Json>(std::move(result)));
    } catch (const std::exception& e) {
        if (reply)
            reply(BridgeError{"command `" + call.command + "` failed: " + e.what()});
    }
}

} // namespace orvane
