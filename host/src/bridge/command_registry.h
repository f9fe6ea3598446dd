#pragma once

#include "bridge/command_arguments.h"
#include "bridge_contract.h"
#include "platform/bridge_call.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace orvane {

// Every command a page can call, by its full name: the application's own ("connect_ws") and
// the platform facilities ("plugin:<facility>|<operation>"). A handler receives the call (with
// the calling window's label) and answers through `reply` exactly once, at once or later (for
// instance when an HTTP fetch ends), always on the main thread. A handler reads its arguments
// before it does anything else: a missing or mistyped one ends the call with the
// invalid-argument error.
class CommandRegistry {
  public:
    using Handler = BridgeHandler;
    // A handler that answers at once with its result or error.
    using AtOnceHandler = std::function<BridgeAnswer(const BridgeCall& call)>;

    void add(std::string_view name, Handler handler);
    void add_at_once(std::string_view name, AtOnceHandler handler);
    bool contains(std::string_view name) const;

    // Runs the named command. Unknown names and bad arguments are answered with an error and
    // run nothing; nothing a handler throws escapes.
    void dispatch(BridgeCall call, BridgeReply reply) const;

  private:
    std::map<std::string, Handler, std::less<>> handlers_;
};

// The error of a call whose argument `e.key` is missing or mistyped; for a handler that reads an
// argument after it has left the registry's dispatch.
BridgeError invalid_argument_error(std::string_view command, const InvalidArgument& e);

} // namespace orvane
