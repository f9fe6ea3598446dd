#include "trainer_link/trainer_link.h"

#include "core/close_on_exec.h"
#include "trainer_link/delivery_budget.h"
#include "trainer_link/link_liveness.h"
#include "trainer_link/pairing_message.h"
#include "trainer_link/trainer_address.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>

#include <optional>

namespace orvane {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// All of a link's work runs on one strand. Once the gate is closed (the owner dropped the
// link) or the link has finished, every pending completion returns without a word.
class TrainerLink::Session : public std::enable_shared_from_this<Session> {
  public:
    Session(asio::any_io_executor executor, std::shared_ptr<EmitGate> gate, LinkTarget target,
            LinkOptions options)
        : strand_(asio::make_strand(executor)), ws_(strand_), turn_(strand_), gate_(std::move(gate)),
          target_(std::move(target)), options_(std::move(options)), address_(trainer_address(target_.ip)),
          budget_(std::make_shared<DeliveryBudget>(options_.max_waiting_messages, options_.max_waiting_bytes))
    {
        if (address_) {
            authority_ = trainer_authority(*address_, target_.port);
            url_ = "ws://" + authority_;
        }
    }

    // "connecting" goes out from the caller's thread, so that every started link has said it
    // even when it is replaced before the runtime gets to it.
    void start()
    {
        emit_state("connecting");
        log("[connect_ws] spawned task; state=connecting");
        asio::post(strand_, [self = shared_from_this()] { self->begin(); });
    }

    void abort()
    {
        // Posted so that finished_ and the I/O objects are touched only on the strand, whichever
        // thread drops the link.
        asio::post(strand_, [self = shared_from_this()] {
            self->finished_ = true;
            self->drop();
        });
    }

  private:
    bool idle() const { return finished_ || !gate_->is_open(); }

    void log(std::string_view line)
    {
        if (gate_->is_open())
            options_.log(line);
    }

    void emit_state(const char* state) { gate_->emit(events::ws_state, {{"state", state}}); }

    void begin()
    {
        if (idle())
            return;
        if (!address_) {
            log("[connect_ws] refused: not an IP address on the local network (loopback, private or "
                "link-local)");
            return finish_quietly();
        }
        log("[connect_ws] connecting to " + url_);
        // Opened here rather than by the connect, so that it is close-on-exec from the start.
        const tcp::endpoint endpoint(*address_, target_.port);
        error_code ec;
        auto& socket = beast::get_lowest_layer(ws_).socket();
        socket.open(endpoint.protocol(), ec);
        if (ec)
            return fail_to_connect(ec, "no connection", options_.connect_limit);
        close_on_exec(socket.native_handle());
        // Connecting, then the upgrade, each within its own limit; the stream closes the socket
        // and fails the operation with a timeout when one runs out.
        beast::get_lowest_layer(ws_).expires_after(options_.connect_limit);
        beast::get_lowest_layer(ws_).async_connect(
            endpoint, [self = shared_from_this()](error_code ec) { self->on_connected(ec); });
    }

    void on_connected(error_code ec)
    {
        if (idle())
            return;
        if (ec)
            return fail_to_connect(ec, "no connection", options_.connect_limit);
        beast::get_lowest_layer(ws_).expires_after(options_.handshake_limit);
        ws_.read_message_max(options_.max_message_bytes);
        ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind != websocket::frame_type::close)
                note_life();
        });
        ws_.async_handshake(authority_, "/",
                            [self = shared_from_this()](error_code ec) { self->on_handshake(ec); });
    }

    void on_handshake(error_code ec)
    {
        if (idle())
            return;
        if (ec)
            return fail_to_connect(ec, "no WebSocket handshake", options_.handshake_limit);
        // From here on the receive turns watch the link.
        beast::get_lowest_layer(ws_).expires_never();
        log("[connect_ws] connected to " + url_);
        ws_.text(true);
        pairing_ = pairing_message(target_.code);
        ws_.async_write(asio::buffer(pairing_),
                        [self = shared_from_this()](error_code ec, std::size_t) { self->on_paired(ec); });
    }

    void on_paired(error_code ec)
    {
        if (idle())
            return;
        if (ec) {
            log("[connect_ws] auth send ERR: " + ec.message());
            return finish_quietly();
        }
        log("[connect_ws] auth sent; state=open");
        emit_state("open");
        note_life();
        read_next();
    }

    void read_next()
    {
        ws_.async_read(buffer_,
                       [self = shared_from_this()](error_code ec, std::size_t) { self->on_read(ec); });
    }

    void on_read(error_code ec)
    {
        if (idle())
            return;
        if (ec) {
            log("[connect_ws] read loop terminated");
            return finish();
        }
        note_life();
        // The page reads the message; one that is not JSON is dropped there.
        if (ws_.got_text() && !hand_to_page(beast::buffers_to_string(buffer_.data())))
            return finish();
        buffer_.consume(buffer_.size());
        read_next();
    }

    // False when the page is too far behind to take another message.
    bool hand_to_page(std::string message)
    {
        const std::size_t bytes = message.size();
        if (!budget_->admit(bytes)) {
            const auto waiting = budget_->waiting();
            log("[connect_ws] page not keeping up (" + std::to_string(waiting.messages) + " messages, " +
                std::to_string(waiting.bytes) + " bytes waiting) — dropping the link");
            return false;
        }
        gate_->emit_text_then(events::ws_message, std::move(message),
                              [budget = budget_, bytes] { budget->taken(bytes); });
        return true;
    }

    // Any frame starts a fresh receive turn with full credit. (The WebSocket stream's own idle
    // timeout restarts only when a message read begins: a ping from the peer late in a turn
    // would leave the link as little as one more turn, not two.)
    void note_life()
    {
        liveness_.on_frame();
        arm_turn();
    }

    void arm_turn()
    {
        // A new expiry cancels the pending wait, which then completes with an error and is
        // ignored.
        turn_.expires_after(options_.receive_turn);
        turn_.async_wait([self = shared_from_this()](error_code ec) {
            if (!ec)
                self->on_silent_turn();
        });
    }

    // With a receive_turn of 5000 ms and the last frame at 0, the turn ending at 5000 sends a ping
    // and the one at 10000 counts a second miss and ends the link. A pong at 5100 resets the count
    // and moves the next check to 10100.
    void on_silent_turn()
    {
        if (idle())
            return;
        if (liveness_.on_silent_turn() == LinkLiveness::Verdict::dead) {
            log("[connect_ws] no frames or pong for ~10s — declaring link dead");
            return finish();
        }
        // Armed before the ping, so that a ping stuck in sending cannot delay the next verdict.
        // pinging_ prevents a second ping while one is outstanding, which the stream does not
        // allow.
        arm_turn();
        if (pinging_)
            return;
        pinging_ = true;
        ws_.async_ping({}, [self = shared_from_this()](error_code ec) {
            self->pinging_ = false;
            if (ec && !self->idle()) {
                self->log("[connect_ws] ping send failed — link dead");
                self->finish();
            }
        });
    }

    // `missing` names what did not come within `limit` when the phase ran out of time.
    void fail_to_connect(error_code ec, std::string_view missing, std::chrono::milliseconds limit)
    {
        if (ec == beast::error::timeout)
            log("[connect_ws] connect failed: " + std::string(missing) + " within " +
                std::to_string(limit.count()) + " ms");
        else
            log("[connect_ws] connect failed: " + ec.message());
        finish_quietly();
    }

    // The end of the receive loop: the closing line, then "closed".
    void finish()
    {
        log("[connect_ws] task ending; state=closed");
        finish_quietly();
    }

    void finish_quietly()
    {
        // Set before drop(), so that the operations it aborts find idle() true and do not report
        // "closed" again.
        finished_ = true;
        emit_state("closed");
        drop();
    }

    // Drops the connection without a closing handshake; pending work completes as aborted.
    void drop()
    {
        turn_.cancel();
        beast::get_lowest_layer(ws_).close();
    }

    asio::strand<asio::any_io_executor> strand_;
    websocket::stream<beast::tcp_stream> ws_;
    asio::steady_timer turn_;
    std::shared_ptr<EmitGate> gate_;
    LinkTarget target_;
    LinkOptions options_;
    std::optional<asio::ip::address> address_; // none when the target is refused
    std::shared_ptr<DeliveryBudget> budget_;
    std::string authority_;
    std::string url_;
    std::string pairing_;
    beast::flat_buffer buffer_;
    LinkLiveness liveness_;
    bool pinging_ = false;
    bool finished_ = false;
};

TrainerLink::TrainerLink(asio::any_io_executor executor, EventEmitter& emitter, std::string window,
                         LinkTarget target, LinkOptions options)
    : gate_(std::make_shared<EmitGate>(emitter, std::move(window))),
      session_(std::make_shared<Session>(executor, gate_, std::move(target), std::move(options)))
{
    // start() uses shared_from_this(), which works only once a shared pointer owns the session, so
    // the Session constructor cannot call it.
    session_->start();
}

TrainerLink::~TrainerLink()
{
    // Closed first, so that completions running before the posted abort() already find the link
    // idle.
    gate_->close();
    session_->abort();
}

} // namespace orvane
