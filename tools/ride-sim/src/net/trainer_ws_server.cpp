/*
 * Plays the trainer application's side of the WebSocket link on 127.0.0.1. acceptLoop starts a
 * serve coroutine for a client it lets in; serve does the handshake, reads one pairing message,
 * answers it and, if the code was accepted, goes on to stream. From then on stream does the
 * writing while a separate readUntilEnd coroutine reads and reports the end through Link::ended.
 * That flag is a plain bool, so the io_context must be run by one thread. stream looks the faults
 * up again on each turn, so they can change in the middle of a ride.
 */
#include <utility> // before Asio: its coroutine support uses std::exchange

#include "net/trainer_ws_server.h"

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cmath>
#include <iostream>

#include "ride/lan_feed.h"

namespace ridesim {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using Socket = websocket::stream<beast::tcp_stream>;

namespace {

// One paired client: the stream and whether its reader has seen the end.
struct Link {
    explicit Link(tcp::socket socket) : ws(std::move(socket)) {}
    Socket ws;
    bool ended = false;
};

// A read must stay pending for Beast to answer pings and notice a close, so this goes on reading
// after the pairing. The messages themselves are thrown away, and consume empties the buffer so
// that it does not grow.
asio::awaitable<void> readUntilEnd(std::shared_ptr<Link> link)
{
    beast::flat_buffer buffer;
    for (;;) {
        beast::error_code ec;
        co_await link->ws.async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
        if (ec)
            break;
        buffer.consume(buffer.size());
    }
    link->ended = true;
}

// Reads raw bytes until the peer goes: no WebSocket processing, so pings stay unanswered.
asio::awaitable<void> swallowUntilEnd(tcp::socket& socket)
{
    char scratch[4096];
    for (;;) {
        beast::error_code ec;
        co_await socket.async_read_some(asio::buffer(scratch), asio::redirect_error(asio::use_awaitable, ec));
        if (ec)
            co_return;
    }
}

} // namespace

// acceptLoop and serve hold a shared_ptr to this, so it can outlive the TrainerWsServer that made
// it. The Simulation is held by reference and must live longer than both.
struct TrainerWsServer::Impl : std::enable_shared_from_this<TrainerWsServer::Impl> {
    // The acceptor binds and listens right here, so a port already in use throws from the
    // constructor.
    Impl(asio::io_context& io, unsigned short port, Simulation& s, WallClock clock)
        : acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), port)), sim(s),
          nowMs(std::move(clock))
    {
    }

    asio::awaitable<void> acceptLoop()
    {
        auto self = shared_from_this();
        for (;;) {
            beast::error_code ec;
            tcp::socket socket =
                co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
            // Closing the acceptor in the destructor ends the wait and with it the loop. Other
            // accept errors just lead to the next try.
            if (ec == asio::error::operation_aborted || !acceptor.is_open())
                co_return;
            if (ec)
                continue;
            // The fault can only be acted on after the accept, so a refused client sees its
            // connection open and then close.
            if (sim.faultsAt(nowMs()).lanDrop) {
                std::cerr << "[trainer] connection refused (lanDrop)\n";
                socket.close(ec);
                continue;
            }
            asio::co_spawn(acceptor.get_executor(), serve(std::make_shared<Link>(std::move(socket))),
                           asio::detached);
        }
    }

    asio::awaitable<void> serve(std::shared_ptr<Link> link)
    {
        auto self = shared_from_this();
        beast::error_code ec;
        link->ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        co_await link->ws.async_accept(asio::redirect_error(asio::use_awaitable, ec));
        if (ec)
            co_return;

        beast::flat_buffer buffer;
        co_await link->ws.async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
        if (ec)
            co_return;
        // With exceptions off, bad JSON gives a discarded value instead of a throw. That is not an
        // object, so code stays empty below.
        auto message = nlohmann::json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
        std::int64_t now = nowMs();
        std::optional<std::string> expected;
        if (sim.rideRunningAt(now))
            expected = sim.pairingCode();
        nlohmann::json answer = pairingAnswer(message, expected);
        bool accepted = answer["success"].get<bool>();
        std::string code = message.is_object() && message.contains("code") && message["code"].is_string()
                               ? message["code"].get<std::string>()
                               : std::string();
        // Recorded before the silent check, so an attempt that gets no answer still shows up with
        // its result.
        sim.record(PairingRecord{now, code, accepted});
        std::cerr << "[trainer] pairing " << (accepted ? "accepted" : "refused") << "\n";

        if (sim.faultsAt(now).trainerSilent) {
            std::cerr << "[trainer] silent (trainerSilent)\n";
            co_await swallowUntilEnd(beast::get_lowest_layer(link->ws).socket());
            co_return;
        }
        link->ws.text(true);
        // The temporary string from dump() lives until the whole co_await expression is done, so
        // the buffer stays valid during the write.
        co_await link->ws.async_write(asio::buffer(answer.dump()),
                                      asio::redirect_error(asio::use_awaitable, ec));
        if (ec)
            co_return;
        asio::co_spawn(acceptor.get_executor(), readUntilEnd(link), asio::detached);
        if (!accepted)
            co_return; // the reader keeps the link (and its pongs) until the client drops it

        co_await stream(link);
    }

    asio::awaitable<void> stream(std::shared_ptr<Link> link)
    {
        beast::error_code ec;
        // Ride number and plan are fixed for the life of the link. Once a new ride changes the
        // number, the loop closes the link and the client has to connect and pair again.
        const std::uint64_t ride = sim.rideNumber();
        const nlohmann::json plan = sim.timeline().workoutPlan();
        LanCursor cursor;
        bool burstSent = false; // one malformed burst per link and switching-on of lanGarbage
        bool floodSent = false; // the same for lanFlood
        std::optional<double> lastClock;
        asio::steady_timer tick(acceptor.get_executor());
        // Aims at half a second of ride time per turn, kept between 5 and 50 ms: factor 1 gives
        // 500 and so 50, factor 20 gives 25, and factor 1000 gives 0 and so 5.
        const auto period =
            std::chrono::milliseconds(std::clamp(static_cast<int>(500 / sim.clock().timeFactor()), 5, 50));

        while (!link->ended) {
            std::int64_t now = nowMs();
            FaultSet faults = sim.faultsAt(now);
            auto& socket = beast::get_lowest_layer(link->ws).socket();
            if (faults.lanDrop) {
                std::cerr << "[trainer] link dropped (lanDrop)\n";
                socket.close(ec);
                co_return;
            }
            if (faults.trainerSilent) {
                std::cerr << "[trainer] silent (trainerSilent)\n";
                // Ends the reader's pending read first. Left alone, it would go on answering pings
                // and compete for the incoming bytes.
                socket.cancel(ec);
                co_await swallowUntilEnd(socket);
                co_return;
            }
            if (faults.lanGarbage != burstSent) {
                burstSent = faults.lanGarbage;
                if (burstSent && !co_await sendBurst(link))
                    co_return;
            }
            if (faults.lanFlood != floodSent) {
                floodSent = faults.lanFlood;
                if (floodSent && !co_await sendFlood(link))
                    co_return;
            }
            if (sim.rideNumber() != ride) {
                co_await link->ws.async_close(websocket::close_code::going_away,
                                              asio::redirect_error(asio::use_awaitable, ec));
                co_return;
            }

            // One frame per whole second of ride clock passed since the last turn, then the present.
            std::vector<double> clocks;
            if (auto clock = sim.clock().clockAt(now)) {
                // With the last turn at 10.4 and the clock now at 13.2, this sends 11, 12, 13 and
                // then 13.2. The first turn has no last clock and sends just the present. After a
                // long gap the first 600 whole seconds are sent and the rest skipped, up to the
                // present.
                double from = lastClock ? std::floor(*lastClock) + 1 : *clock;
                for (double c = from; c < *clock && clocks.size() < 600; c += 1)
                    clocks.push_back(c);
                clocks.push_back(*clock);
                lastClock = *clock;
            }
            for (double c : clocks) {
                for (const auto& out : lanMessages(plan, sim.lanFrameAtClock(c, now), cursor)) {
                    co_await link->ws.async_write(asio::buffer(out.dump()),
                                                  asio::redirect_error(asio::use_awaitable, ec));
                    if (ec)
                        co_return;
                }
            }
            // Tested after the writes, so the messages of the frame that brought the stop go out
            // before the close.
            if (cursor.state == "stopped") {
                std::cerr << "[trainer] ride stopped; closing link\n";
                co_await link->ws.async_close(websocket::close_code::normal,
                                              asio::redirect_error(asio::use_awaitable, ec));
                co_return;
            }
            tick.expires_after(period);
            co_await tick.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        }
    }

    // Sends the malformed burst; false once the client has dropped the link.
    asio::awaitable<bool> sendBurst(std::shared_ptr<Link> link)
    {
        std::cerr << "[trainer] sending malformed frames (lanGarbage)\n";
        for (const auto& frame : malformedBurst()) {
            beast::error_code ec;
            link->ws.binary(frame.binary);
            co_await link->ws.async_write(asio::buffer(frame.payload),
                                          asio::redirect_error(asio::use_awaitable, ec));
            if (ec) {
                std::cerr << "[trainer] the client dropped the link during the burst\n";
                co_return false;
            }
        }
        // The binary setting sticks to the stream, so without this the later JSON would go out as
        // binary frames.
        link->ws.text(true);
        co_return true;
    }

    // Sends a flood of valid messages as fast as the client takes them; false once it dropped the link.
    asio::awaitable<bool> sendFlood(std::shared_ptr<Link> link)
    {
        constexpr std::size_t count = 20'000;
        std::cerr << "[trainer] sending a flood of " << count << " messages (lanFlood)\n";
        for (std::size_t i = 0; i < count; ++i) {
            beast::error_code ec;
            // Waiting for each write lets the client's reading speed set the pace. The stream loop
            // stands still meanwhile and catches up on the missed seconds afterwards.
            co_await link->ws.async_write(asio::buffer(floodMessage(i, 4096)),
                                          asio::redirect_error(asio::use_awaitable, ec));
            if (ec) {
                std::cerr << "[trainer] the client dropped the link after " << i << " flood messages\n";
                co_return false;
            }
        }
        std::cerr << "[trainer] flood sent\n";
        co_return true;
    }

    tcp::acceptor acceptor;
    Simulation& sim;
    WallClock nowMs;
};

TrainerWsServer::TrainerWsServer(asio::io_context& io, unsigned short port, Simulation& sim, WallClock nowMs)
    : impl_(std::make_shared<Impl>(io, port, sim, std::move(nowMs)))
{
    asio::co_spawn(io, impl_->acceptLoop(), asio::detached);
}

TrainerWsServer::~TrainerWsServer()
{
    beast::error_code ec;
    // Only stops the accepting: links already open go on for as long as the io_context runs.
    impl_->acceptor.close(ec);
}

unsigned short TrainerWsServer::port() const
{
    // Asks the socket, because the port passed in may have been 0.
    return impl_->acceptor.local_endpoint().port();
}

} // namespace ridesim
