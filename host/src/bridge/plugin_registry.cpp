/*
 * Stores handlers in a map under their full command text, so a call is found only if it is spelled
 * exactly as `command_name` builds it.
 */
#include "bridge/plugin_registry.h"

namespace orvane {

std::string PluginRegistry::command_name(std::string_view facility, std::string_view operation)
{
    // "fs" and "read" give "plugin:fs|read".
    return "plugin:" + std::string(facility) + "|" + std::string(operation);
}

void PluginRegistry::add(std::string_view facility, std::string_view operation, Handler handler)
{
    // Registering the same pair again replaces the earlier handler.
    handlers_.insert_or_assign(command_name(facility, operation), std::move(handler));
}

bool PluginRegistry::contains(std::string_view command) const
{
    return handlers_.find(command) != handlers_.end();
}

bool PluginRegistry::dispatch(BridgeCall call, BridgeReply& reply) const
{
    auto it = handlers_.find(call.command);
    if (it == handlers_.end())
        return false;
    // `reply` is moved from only on a match; after false the caller can still answer with it.
    it->second(std::move(call), std::move(reply));
    return true;
}

} // namespace orvane
