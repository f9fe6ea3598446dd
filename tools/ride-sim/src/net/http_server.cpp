/*
 * Serves HTTP on the loopback address with one coroutine that accepts connections and one more per
 * connection. The latter reads a request, converts it to the plain HttpRequest type, calls the
 * handler and writes the answer, then repeats while the connection is kept alive. The handler runs
 * inline and holds up the event loop until it returns, so slowness is requested through delayMs,
 * which waits without blocking other connections.
 */
#include <utility> // before Asio: its coroutine support uses std::exchange

#include "net/http_server.h"

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <chrono>
#include <iostream>

namespace ridesim {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

// Held by shared_ptr so that coroutines still suspended after the HttpServer is gone keep the
// acceptor and handler alive.
struct HttpServer::Impl : std::enable_shared_from_this<HttpServer::Impl> {
    // The acceptor opens, binds and listens in its constructor and throws
    // boost::system::system_error when the port cannot be had.
    Impl(asio::io_context& io, unsigned short port, Handler h)
        : acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), port)), handler(std::move(h))
    {
    }

    asio::awaitable<void> acceptLoop()
    {
        auto self = shared_from_this();
        for (;;) {
            beast::error_code ec;
            tcp::socket socket =
                co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
            // Closing the acceptor aborts the pending accept and ends the loop; other errors
            // concern a single connection and are skipped.
            if (ec == asio::error::operation_aborted || !acceptor.is_open())
                co_return;
            if (ec)
                continue;
            asio::co_spawn(acceptor.get_executor(), serve(std::move(socket)), asio::detached);
        }
    }

    asio::awaitable<void> serve(tcp::socket socket)
    {
        auto self = shared_from_this();
        beast::tcp_stream stream(std::move(socket));
        // Lives across requests because a read may fetch bytes of the next pipelined request,
        // which must not be lost.
        beast::flat_buffer buffer;
        for (;;) {
            beast::error_code ec;
            // A Beast parser handles one message, so each turn needs a new one.
            http::request_parser<http::string_body> parser;
            // Bodies over 1 MiB make the read fail, and the connection then ends without an
            // answer.
            parser.body_limit(1 << 20);
            // Also limits how long a kept-alive connection may sit idle before its next request.
            stream.expires_after(std::chrono::seconds(60));
            co_await http::async_read(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
            if (ec)
                co_return;
            auto& in = parser.get();

            HttpRequest request;
            request.method = std::string(in.method_string());
            request.target = std::string(in.target());
            request.body = in.body();
            for (const auto& field : in) {
                std::string name(field.name_string());
                // Header names are case-insensitive in HTTP; storing them in lower case lets
                // handlers look them up with one spelling.
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                request.headers[name] = std::string(field.value());
            }

            HttpResponse answer;
            // A throwing handler costs one 500 answer; uncaught, the exception would end this
            // coroutine and its connection.
            try {
                answer = handler(request);
            } catch (const std::exception& e) {
                answer = HttpResponse::error(500, e.what());
            }
            std::cerr << "[ride-sim] " << request.method << " " << request.path() << " "
                      << (answer.dropConnection ? std::string("dropped") : std::to_string(answer.status))
                      << (answer.delayMs > 0 ? " after " + std::to_string(answer.delayMs) + " ms" : "")
                      << "\n";

            if (answer.delayMs > 0) {
                // Lifts the 60-second deadline during the pause, which can last up to 600000 ms; a
                // new one is set before the write.
                stream.expires_never();
                asio::steady_timer delay(stream.get_executor(), std::chrono::milliseconds(answer.delayMs));
                co_await delay.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            }
            // Checked after the delay, so an answer can be both late and dropped.
            if (answer.dropConnection) {
                stream.socket().shutdown(tcp::socket::shutdown_both, ec);
                co_return;
            }

            http::response<http::string_body> out{static_cast<http::status>(answer.status), in.version()};
            out.set(http::field::server, "ride-sim");
            if (!answer.body.empty() || answer.status != 204)
                out.set(http::field::content_type, answer.contentType);
            for (const auto& [name, value] : answer.headers)
                out.set(name, value);
            out.body() = std::move(answer.body);
            out.keep_alive(in.keep_alive());
            // Must follow the assignment of the body, from which it derives Content-Length.
            out.prepare_payload();
            stream.expires_after(std::chrono::seconds(60));
            co_await http::async_write(stream, out, asio::redirect_error(asio::use_awaitable, ec));
            if (ec || !out.keep_alive()) {
                stream.socket().shutdown(tcp::socket::shutdown_send, ec);
                co_return;
            }
        }
    }

    tcp::acceptor acceptor;
    Handler handler;
};

HttpServer::HttpServer(asio::io_context& io, unsigned short port, Handler handler)
    : impl_(std::make_shared<Impl>(io, port, std::move(handler)))
{
    // Started here and not in Impl's constructor, because shared_from_this works only once a
    // shared_ptr owns the object.
    asio::co_spawn(io, impl_->acceptLoop(), asio::detached);
}

// Ends the accept loop; connections already open run on with their own reference to Impl.
HttpServer::~HttpServer()
{
    beast::error_code ec;
    impl_->acceptor.close(ec);
}

unsigned short HttpServer::port() const
{
    return impl_->acceptor.local_endpoint().port();
}

} // namespace ridesim
