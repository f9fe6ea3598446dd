#include "core/command_registry.h"

#include "core/bridge_access.h"

namespace orvane {

void CommandRegistry::add_at_once(std::string_view name, AtOnceHandler handler)
{
    add_later(name, [handler = std::move(handler)](BridgeCall call, LaterAnswer answer) {
        answer.run([&] { return handler(std::move(call)); });
    });
}

void CommandRegistry::add_later(std::string_view name, LaterHandler handler)
{
    handlers_.insert_or_assign(std::string(name), std::move(handler));
}

bool CommandRegistry::contains(std::string_view name) const
{
    return handlers_.find(name) != handlers_.end();
}

void CommandRegistry::dispatch(BridgeCall call, BridgeReply reply) const
{
    auto it = handlers_.find(call.command);
    if (it == handlers_.end() || !may_call(call.window, call.command))
        return reply(BridgeError{"unknown command `" + call.command + "`"});
    LaterAnswer answer(call.command, std::move(reply));
    // Nothing may escape into the C callback that delivered the call. A handler that throws is
    // answered here unless it has answered already.
    if (auto error = failure_of(answer.command(), [&] { it->second(std::move(call), answer); }))
        answer(std::move(*error));
}

} // namespace orvane
