#pragma once

#include "core/emit_gate.h"
#include "core/event_emitter.h"
#include "core/host_state.h"

#include <boost/asio/any_io_executor.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace orvane {

struct ReceiverOptions {
    // How long an accepted connection may take to send its request head before it is answered
    // and closed. A browser sends its request at once.
    std::chrono::milliseconds read_limit{10'000};
    // How long the receiver waits for the browser at all: a sign-in abandoned in the browser
    // stops listening after this.
    std::chrono::milliseconds lifetime{15 * 60'000};
    // Requests that do not complete the sign-in (another path or method, another host, a wrong
    // state, no tokens, silence) are answered and the receiver keeps listening, up to this many.
    int refused_limit = 16;
    // Connections served at the same time; more wait to be accepted.
    int connection_limit = 4;
};

// The sign-in receiver of one sign-in on 127.0.0.1, with a port chosen by the system, served on the
// runtime. The request that completes the sign-in (a GET of "/" addressed to 127.0.0.1:PORT or
// localhost:PORT, with both tokens and either no state or this sign-in's) hands the tokens to
// `window` (the page that asked for the sign-in) as events::oauth_tokens, gets the "Signed in"
// page, and the port closes. Any other request gets an error answer and the receiver listens on,
// up to ReceiverOptions::refused_limit of them. Dropping the receiver closes its port and it emits
// nothing more.
class SignInReceiver final : public TaskHandle {
  public:
    // Listens at once; on failure, the system's description of why it could not.
    static std::variant<std::unique_ptr<SignInReceiver>, std::string>
    start(boost::asio::any_io_executor executor, EventEmitter& emitter, std::string window, std::string state,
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
