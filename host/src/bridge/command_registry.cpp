/*
 * Keeps the handlers of page commands in one map and runs the one a call names. Handlers that
 * return their answer are wrapped into the replying form when added, so dispatch deals with a
 * single kind.
 */
#include "bridge/command_registry.h"

#include <exception>
#include <memory>

namespace orvane {

BridgeError invalid_argument_error(std::string_view command, const InvalidArgument& e)
{
    return BridgeError{"invalid argument `" + e.key + "` for command `" + std::string(command) +
                       "`: " + e.reason};
}

void CommandRegistry::add(std::string_view name, Handler handler)
{
    // A name added twice keeps the later handler.
    handlers_.insert_or_assign(std::string(name), std::move(handler));
}

void CommandRegistry::add_at_once(std::string_view name, AtOnceHandler handler)
{
    add(name, [handler = std::move(handler)](BridgeCall call, BridgeReply reply) { reply(handler(call)); });
}

bool CommandRegistry::contains(std::string_view name) const
{
    return handlers_.find(name) != handlers_.end();
}

void CommandRegistry::dispatch(BridgeCall call, BridgeReply reply) const
{
    auto it = handlers_.find(call.command);
    if (it == handlers_.end())
        return reply(BridgeError{"unknown command `" + call.command + "`"});
    // Nothing may escape into the C callback that delivered the call. A handler that throws is
    // answered here unless it has answered already.
    auto answered = std::make_shared<bool>(false);
    // Copied before the call is moved into the handler, as the error texts below still need the
    // name.
    const std::string command = call.command;
    try {
        // The flag is shared and reply is copied, because a handler may keep this lambda and
        // answer after dispatch has returned.
        it->second(std::move(call), [answered, reply](BridgeAnswer answer) {
            *answered = true;
            reply(std::move(answer));
        });
    } catch (const InvalidArgument& e) {
        if (!*answered)
            reply(invalid_argument_error(command, e));
    } catch (const std::exception& e) {
        if (!*answered)
            reply(BridgeError{"command `" + command + "` failed: " + e.what()});
    }
}

} // namespace orvane
