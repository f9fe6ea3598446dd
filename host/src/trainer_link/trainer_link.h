#pragma once

#include "core/emit_gate.h"
#include "core/host_state.h"
#include "trainer_link/diagnostic_log.h"

#include <boost/asio/any_io_executor.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orvane {

// The trainer application's WebSocket server on the local network and its pairing code.
struct LinkTarget {
    std::string ip; // an address literal on the local network; anything else is refused (trainer_address.h)
    std::uint16_t port = 0;
    std::string code;
};

struct LinkOptions {
    // How long one receive turn waits for a frame: one silent turn sends a ping, two end the link.
    std::chrono::milliseconds receive_turn{5'000};
    LogLine log = log_to_stderr;
    // The largest message taken from the peer. The trainer application's messages are small JSON
    // objects (a long workout plan is tens of kB), so a larger message is a broken or hostile peer:
    // the link fails at its header, before its payload is buffered, and ends as "closed". The
    // WebSocket library's own default, 16 MiB, would let each frame cost the host and the page
    // many times that once parsed and forwarded.
    std::size_t max_message_bytes = 1024 * 1024;
    // Resolving the address and connecting, then the WebSocket upgrade, each end the link as
    // "closed" when they take longer than this, so that the page's reconnect runs.
    std::chrono::milliseconds connect_limit{5'000};
    std::chrono::milliseconds handshake_limit{5'000};
    // Messages handed to the page that it has not taken in yet. The link goes on reading while
    // the page keeps up or these leave room; a peer that sends faster than the page takes its
    // messages in (a flood, or a page that hangs) ends the link as "closed" instead of growing
    // the host's and the page's queues without bound. The page's reconnect follows as usual.
    std::size_t max_waiting_messages = 64;
    std::size_t max_waiting_bytes = 4 * 1024 * 1024;
};

// One WebSocket link to the trainer application, running on the runtime: it connects, sends
// the pairing message, forwards each JSON text frame as events::ws_message and reports
// "connecting"/"open"/"closed" as events::ws_state, all to `window` (the page that opened it). Dropping the
// link drops its connection at once; it emits nothing more.
class TrainerLink final : public TaskHandle {
  public:
    TrainerLink(boost::asio::any_io_executor executor, EventEmitter& emitter, std::string window,
                LinkTarget target, LinkOptions options = {});
    ~TrainerLink() override;
    TrainerLink(const TrainerLink&) = delete;
    TrainerLink& operator=(const TrainerLink&) = delete;

  private:
    class Session;
    std::shared_ptr<EmitGate> gate_;
    std::shared_ptr<Session> session_;
};

} // namespace orvane
