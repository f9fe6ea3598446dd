#pragma once

#include "core/bridge_call.h"
#include "core/command_arguments.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The answer to one call of a page, given when the work is done: at once or later (an HTTP
// fetch that ends, a keyring that opens), always on the main thread. Copies share the call: the
// first answer goes to the page, any further one is dropped. Usable wherever a BridgeReply is.
class LaterAnswer {
  public:
    LaterAnswer(std::string command, BridgeReply reply);

    void operator()(BridgeAnswer answer) const;

    // Runs `work` and answers with what it returns; what it throws becomes the call's error,
    // the same text as when a handler throws during dispatch.
    void run(const std::function<BridgeAnswer()>& work) const;

    bool answered() const { return state_->answered; }
    const std::string& command() const { return state_->command; }

  private:
    struct State {
        std::string command;
        BridgeReply reply;
        bool answered = false;
    };
    std::shared_ptr<State> state_;
};

// Runs `work` for `command` and returns the error of what it threw, if it threw. The one place
// where anything a command throws becomes the text the page receives: an InvalidArgument names
// the argument and the command, anything else says that the command failed and why.
std::optional<BridgeError> failure_of(std::string_view command, const std::function<void()>& work);

} // namespace orvane
