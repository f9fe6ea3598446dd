/*
 * Plays the trainer's side of the link: a thread accepts one connection at a time, completes the
 * WebSocket handshake, stores the first message as the auth and then follows the script. What it
 * sees goes into a record under the mutex, which tests read as a copy. The destructor shuts the
 * sockets down to unblock that thread before joining it.
 */
#include "test_peer.h"

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <sys/socket.h>

namespace orvane::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

TestPeer::TestPeer(PeerScript script, asio::ip::address address)
    : script_(std::move(script)), acceptor_(context_, tcp::endpoint(address, 0))
{
    // Port 0 let the system pick a free port; it is read before the thread starts, so callers know
    // it once the constructor returns.
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this] { serve(); });
}

TestPeer::~TestPeer()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the same lock that publishes the current socket: the serving thread either
        // sees the flag after its accept, or has already stored a descriptor for the shutdown
        // below.
        stopping_ = true;
        // Wakes the blocked accept or read of the serving thread.
        if (current_ >= 0)
            ::shutdown(current_, SHUT_RDWR);
    }
    ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
    thread_.join();
}

TestPeer::Record TestPeer::record() const
{
    std::lock_guard lock(mutex_);
    return record_;
}

void TestPeer::serve()
{
    for (;;) {
        boost::system::error_code ec;
        tcp::socket socket(context_);
        acceptor_.accept(socket, ec);
        {
            std::lock_guard lock(mutex_);
            if (ec || stopping_)
                return;
            current_ = socket.native_handle();
            ++record_.connections_accepted;
        }
        serve_one(std::move(socket));
        // Counted however serve_one ended, so a failed handshake also counts as an ended
        // connection.
        update([](Record& r) { ++r.connections_ended; });
        std::lock_guard lock(mutex_);
        current_ = -1;
    }
}

void TestPeer::serve_one(tcp::socket socket)
{
    boost::system::error_code ec;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::read(socket, buffer, request, ec);
    if (ec)
        return;
    update([&](Record& r) {
        r.target = std::string(request.target());
        r.host = std::string(request[http::field::host]);
    });

    websocket::stream<tcp::socket> ws(std::move(socket));
    // The upgrade request was already read from the socket to record its target and host, so it is
    // handed over here instead of being read again.
    ws.accept(request, ec);
    if (ec)
        return;
    buffer.clear();
    ws.read(buffer, ec);
    if (ec)
        return;
    update([&](Record& r) { r.auths.push_back(beast::buffers_to_string(buffer.data())); });
    buffer.clear();

    for (const auto& frame : script_.send) {
        std::this_thread::sleep_for(script_.pause);
        ws.text(frame.text);
        if (frame.ping)
            ws.ping(websocket::ping_data(frame.data), ec);
        else
            ws.write(asio::buffer(frame.data), ec);
        if (ec)
            return;
    }
    if (script_.close_after)
        ws.close(websocket::close_code::normal, ec);
    if (script_.silent) {
        char chunk[256];
        for (;;) {
            // Reads beneath the WebSocket layer, so pings and close frames go unanswered and their
            // raw bytes are recorded.
            std::size_t n = ws.next_layer().read_some(asio::buffer(chunk), ec);
            if (ec)
                return;
            update([&](Record& r) { r.raw_after_auth.append(chunk, n); });
        }
    }
    ws.control_callback([this](websocket::frame_type kind, beast::string_view) {
        if (kind == websocket::frame_type::ping)
            update([](Record& r) { ++r.pings; });
    });
    // Control frames are handled only inside a read, so this loop is what answers and counts
    // pings; it ends when the connection closes or fails.
    while (!ec)
        ws.read(buffer, ec);
}

} // namespace orvane::testing
