#pragma once

#include "bridge_contract.h"
#include "core/bridge_call.h"
#include "core/command_arguments.h"
#include "core/later_answer.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace orvane {

// Every command a page can call, by its full name: the application's own ("connect_ws") and
// the platform facilities ("plugin:<facility>|<operation>"). A command is registered in one of
// two ways: one that answers at once returns its answer; one that answers later receives a
// LaterAnswer and answers through it when its work is done. Either reports a failure by
// returning a BridgeError or by throwing; a handler reads its arguments before it does anything
// else, so that a missing or mistyped one (InvalidArgument) ends the call with the
// invalid-argument error and runs nothing.
//
// Only the windows that contracts/bridge.json lets call a command reach its handler: a call from
// any other window is answered exactly as a call of an unknown command.
class CommandRegistry {
  public:
    using AtOnceHandler = std::function<BridgeAnswer(BridgeCall call)>;
    using LaterHandler = std::function<void(BridgeCall call, LaterAnswer answer)>;

    void add_at_once(std::string_view name, AtOnceHandler handler);
    void add_later(std::string_view name, LaterHandler handler);
    bool contains(std::string_view name) const;

    // Runs the named command. Unknown names, refused windows and bad arguments are answered with
    // an error and run nothing; nothing a handler throws escapes, and the call is answered once.
    void dispatch(BridgeCall call, BridgeReply reply) const;

  private:
    std::map<std::string, LaterHandler, std::less<>> handlers_;
};

} // namespace orvane
