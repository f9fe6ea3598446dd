#pragma once

#include "bridge/command_table.h"
#include "bridge/plugin_registry.h"
#include "platform/bridge_call.h"

namespace orvane {

// Routes each call from a page: "plugin:" names to the platform facilities, everything else to
// the application's command table. Unknown names are rejected; every call is answered once.
class BridgeRouter {
  public:
    BridgeRouter(const CommandTable& commands, const PluginRegistry& plugins)
        : commands_(commands), plugins_(plugins)
    {
    }

    void operator()(BridgeCall call, BridgeReply reply) const;

  private:
    const CommandTable& commands_;
    const PluginRegistry& plugins_;
};

} // namespace orvane
