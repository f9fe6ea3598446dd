#pragma once

#include "platform/bridge_call.h"

#include <map>
#include <string>
#include <string_view>

namespace orvane {

// The platform facilities that pages reach as commands named "plugin:<facility>|<operation>".
// A handler answers through `reply`, at once or later (for instance when an HTTP fetch ends),
// always on the main thread.
class PluginRegistry {
  public:
    using Handler = BridgeHandler;

    void add(std::string_view facility, std::string_view operation, Handler handler);
    bool contains(std::string_view command) const;

    // Routes a "plugin:" call; false when no handler is registered for it.
    bool dispatch(BridgeCall call, BridgeReply& reply) const;

    static std::string command_name(std::string_view facility, std::string_view operation);

  private:
    std::map<std::string, Handler, std::less<>> handlers_;
};

} // namespace orvane
