#include "oauth/loopback_receiver.h"

#include "oauth/sign_in_request.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include <poll.h>

#include <array>
#include <memory>
#include <system_error>
#include <thread>

namespace orvane {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

constexpr std::string_view signed_in_response =
    "HTTP/1.1 200 OK\r\n"
    "Content-Type: text/html; charset=utf-8\r\n"
    "Content-Length: 350\r\n"
    "Connection: close\r\n"
    "\r\n"
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Orvane</title></head>"
    "<body style=\"font-family:system-ui;background:#1C1C1E;color:#E8E0CC;display:flex;"
    "align-items:center;justify-content:center;min-height:100vh;margin:0\">"
    "<div style=\"text-align:center\"><h2>Signed in</h2>"
    "<p>You can close this window and return to Orvane.</p></div></body></html>";

// One read of at most 8192 bytes, waiting no longer than `limit`; errors and silence read as
// nothing.
std::string read_request(tcp::socket& connection, std::chrono::milliseconds limit)
{
    pollfd ready{connection.native_handle(), POLLIN, 0};
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        int r = ::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (r > 0)
            break;
        if (r == 0 || errno != EINTR)
            return {};
    }
    std::array<char, 8192> buffer;
    boost::system::error_code ec;
    std::size_t n = connection.read_some(asio::buffer(buffer), ec);
    return ec ? std::string() : std::string(buffer.data(), n);
}

// Everything one receiver owns; it lives on the receiver's thread until the one connection
// has been served.
struct Receiver {
    std::unique_ptr<asio::io_context> context = std::make_unique<asio::io_context>();
    tcp::acceptor acceptor{*context};
    EventEmitter* emitter;
    std::chrono::milliseconds read_limit;

    void serve()
    {
        boost::system::error_code ec;
        tcp::socket connection(*context);
        acceptor.accept(connection, ec);
        if (ec)
            return;
        SignInTokens tokens = parse_sign_in_request(read_request(connection, read_limit));
        asio::write(connection, asio::buffer(signed_in_response), ec);
        if (tokens.complete())
            emitter->emit_to("settings", "oauth-tokens",
                             {{"accessToken", tokens.access_token},
                              {"email", tokens.email},
                              {"refreshToken", tokens.refresh_token}});
        // The port stops listening before the browser sees the end of the page.
        acceptor.close(ec);
        connection.close(ec);
    }
};

} // namespace

std::variant<std::uint16_t, std::string> start_loopback_receiver(EventEmitter& emitter,
                                                                 ReceiverOptions options)
{
    auto receiver = std::make_unique<Receiver>();
    receiver->emitter = &emitter;
    receiver->read_limit = options.read_limit;
    boost::system::error_code ec;
    auto& acceptor = receiver->acceptor;
    acceptor.open(tcp::v4(), ec);
    if (!ec)
        acceptor.bind(tcp::endpoint(asio::ip::address_v4::loopback(), 0), ec);
    if (!ec)
        acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        return ec.message();
    std::uint16_t port = acceptor.local_endpoint(ec).port();
    if (ec)
        return ec.message();

    try {
        std::thread([receiver = std::move(receiver)] { receiver->serve(); }).detach();
    } catch (const std::system_error& e) {
        return std::string(e.what());
    }
    return port;
}

} // namespace orvane
