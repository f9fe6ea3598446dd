#pragma once

#include "app/host_state.h"
#include "bridge/emit_gate.h"
#include "bridge/event_emitter.h"

#include <boost/asio/any_io_executor.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace orvane {

struct ReceiverOptions {
    // How long an accepted connection may stay silent before it is answered as an empty
    // request (which ends the receiver without tokens). A browser sends its request at once.
    std::chrono::milliseconds read_limit{10'000};
    // How long the receiver waits for the browser at all: a sign-in abandoned in the browser
    // stops listening after this.
    std::chrono::milliseconds lifetime{15 * 60'000};
};

// A one-shot sign-in receiver on 127.0.0.1 with a port chosen by the system, served on the
// runtime: the first connection gets the "Signed in" page and, when it carries both tokens,
// `window` (the page that asked for the sign-in) gets events::oauth_tokens; then the port closes. Dropping
// the receiver closes its port and it emits nothing more.
class SignInReceiver final : public TaskHandle {
  public:
    // Listens at once; on failure, the system's description of why it could not.
    static std::variant<std::unique_ptr<SignInReceiver>, std::string>
    start(boost::asio::any_io_executor executor, EventEmitter& emitter, std::string window,
          ReceiverOptions options = {});

    ~SignInReceiver() override;
    SignInReceiver(const SignInReceiver&) = delete;
    SignInReceiver& operator=(const SignInReceiver&) = delete;

    std::uint16_t port() const { return port_; }

  private:
    class Session;
    SignInReceiver(std::shared_ptr<EmitGate> gate, std::shared_ptr<Session> session, std::uint16_t port);

    std::shared_ptr<EmitGate> gate_;
    std::shared_ptr<Session> session_;
    std::uint16_t port_;
};

} // namespace orvane
