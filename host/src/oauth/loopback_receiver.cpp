#include "oauth/loopback_receiver.h"

#include "core/close_on_exec.h"
#include "oauth/sign_in_check.h"
#include "oauth/sign_in_request.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <set>

namespace orvane {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

using Response = http::response<http::string_body>;

// A page for the browser, which closes the connection after it.
Response page(http::status status, const char* content_type, std::string body)
{
    Response response(status, 11);
    response.set(http::field::content_type, content_type);
    response.body() = std::move(body);
    response.prepare_payload();
    response.set(http::field::connection, "close");
    return response;
}

Response signed_in_page()
{
    return page(http::status::ok, "text/html; charset=utf-8",
                "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Orvane</title></head>"
                "<body style=\"font-family:system-ui;background:#1C1C1E;color:#E8E0CC;display:flex;"
                "align-items:center;justify-content:center;min-height:100vh;margin:0\">"
                "<div style=\"text-align:center\"><h2>Signed in</h2>"
                "<p>You can close this window and return to Orvane.</p></div></body></html>");
}

Response refusal(http::status status)
{
    auto response = page(status, "text/plain; charset=utf-8",
                         "Orvane did not take this request: it does not complete a sign-in.\n");
    if (status == http::status::method_not_allowed)
        response.set(http::field::allow, "GET");
    return response;
}

http::status refusal_for(SignInVerdict verdict)
{
    switch (verdict) {
    case SignInVerdict::wrong_method:
        return http::status::method_not_allowed;
    case SignInVerdict::not_found:
        return http::status::not_found;
    case SignInVerdict::wrong_host:
        return http::status::misdirected_request;
    default:
        return http::status::bad_request;
    }
}

// The most a request head may hold; a browser's is a few hundred bytes.
constexpr std::uint32_t head_limit = 8192;

} // namespace

// All of a receiver's work runs on one strand; once it has finished (served, abandoned, refused
// too often or dropped) every pending completion returns without a word.
class SignInReceiver::Session : public std::enable_shared_from_this<Session> {
  public:
    Session(asio::any_io_executor executor, std::shared_ptr<EmitGate> gate, std::string state,
            ReceiverOptions options)
        : strand_(asio::make_strand(executor)), acceptor_(strand_), lifetime_(strand_),
          gate_(std::move(gate)), state_(std::move(state)), options_(options)
    {
    }

    // Binds and listens on loopback; the port, or why it could not.
    std::variant<std::uint16_t, std::string> listen()
    {
        error_code ec;
        acceptor_.open(tcp::v4(), ec);
        if (!ec)
            close_on_exec(acceptor_.native_handle());
        if (!ec)
            acceptor_.bind(tcp::endpoint(asio::ip::address_v4::loopback(), 0), ec);
        if (!ec)
            acceptor_.listen(asio::socket_base::max_listen_connections, ec);
        port_ = ec ? 0 : acceptor_.local_endpoint(ec).port();
        if (ec)
            return ec.message();
        return port_;
    }

    void start()
    {
        asio::post(strand_, [self = shared_from_this()] {
            // An abandoned sign-in: nobody came with the tokens within the lifetime.
            self->lifetime_.expires_after(self->options_.lifetime);
            self->lifetime_.async_wait([self](error_code ec) {
                if (!ec)
                    self->finish();
            });
            self->accept_next();
        });
    }

    // Posted rather than run directly because the caller may be on another thread, while the
    // sockets and flags belong to the strand.
    void abort()
    {
        asio::post(strand_, [self = shared_from_this()] { self->finish(); });
    }

  private:
    // One accepted connection: its socket, the parser of its request head and the timer on the
    // reading.
    struct Connection {
        explicit Connection(asio::strand<asio::any_io_executor>& strand) : socket(strand), timer(strand)
        {
            parser.header_limit(head_limit);
        }
        tcp::socket socket;
        asio::steady_timer timer;
        beast::flat_buffer buffer;
        http::request_parser<http::empty_body> parser;
        bool timed_out = false;
    };
    using ConnectionPtr = std::shared_ptr<Connection>;

    void accept_next()
    {
        if (finished_ || closing_ || accepting_ ||
            static_cast<int>(open_.size()) >= options_.connection_limit)
            return;
        accepting_ = true;
        auto connection = std::make_shared<Connection>(strand_);
        acceptor_.async_accept(connection->socket, [self = shared_from_this(), connection](error_code ec) {
            self->accepting_ = false;
            self->on_accepted(ec, connection);
        });
    }

    void on_accepted(error_code ec, const ConnectionPtr& connection)
    {
        if (finished_ || closing_)
            return; // a connection accepted meanwhile closes with `connection`

        if (ec)
            return finish();
        close_on_exec(connection->socket.native_handle());
        open_.insert(connection);
        // The head must arrive within the read limit; after it the connection is answered.
        connection->timer.expires_after(options_.read_limit);
        connection->timer.async_wait([connection](error_code ec) {
            if (!ec) {
                connection->timed_out = true;
                error_code ignored;
                connection->socket.cancel(ignored);
            }
        });
        http::async_read_header(connection->socket, connection->buffer, connection->parser,
                                [self = shared_from_this(), connection](error_code ec, std::size_t) {
                                    self->on_read(connection, ec);
                                });
        accept_next();
    }

    void on_read(const ConnectionPtr& connection, error_code ec)
    {
        if (finished_)
            return;
        if (!connection->socket.is_open()) { // closed as the receiver ended
            open_.erase(connection);
            return;
        }
        connection->timer.cancel();
        if (connection->timed_out)
            return refuse(connection, refusal(http::status::request_timeout));
        if (ec == http::error::header_limit)
            return refuse(connection, refusal(http::status::request_header_fields_too_large));
        if (ec) // cut short, or not HTTP
            return refuse(connection, refusal(http::status::bad_request));
        const auto request = sign_in_request_of(connection->parser.get());
        const auto verdict = judge_sign_in_request(request, port_, state_);
        if (verdict != SignInVerdict::accepted)
            return refuse(connection, refusal(refusal_for(verdict)));
        // The page must really have the tokens before the browser is told "Signed in".
        const auto& tokens = request.tokens;
        if (!gate_->emit(events::oauth_tokens, {{"accessToken", tokens.access_token},
                                                {"email", tokens.email},
                                                {"refreshToken", tokens.refresh_token}}))
            return refuse(connection, refusal(http::status::service_unavailable));
        // The port stops listening, and nothing else is taken, before the browser sees the page.
        close_all_but(connection);
        answer(connection, signed_in_page());
    }

    void refuse(const ConnectionPtr& connection, Response response)
    {
        answer(connection, std::move(response));
        // Enough: whoever keeps sending requests that do not fit gets no more answers.
        if (++refused_ >= options_.refused_limit)
            close_all_but(connection);
    }

    // Writes `response` and closes the connection; once nothing is left open after the receiver
    // has ended, the session is finished.
    void answer(const ConnectionPtr& connection, Response response)
    {
        auto message = std::make_shared<Response>(std::move(response));
        http::async_write(connection->socket, *message,
                          [self = shared_from_this(), connection, message](error_code, std::size_t) {
                              error_code ignored;
                              connection->socket.close(ignored);
                              self->open_.erase(connection);
                              if (self->closing_)
                                  self->finish();
                              else
                                  self->accept_next();
                          });
    }

    // Stops listening and drops every connection except `kept`, which is still being answered.
    void close_all_but(const ConnectionPtr& kept)
    {
        error_code ignored;
        closing_ = true;
        lifetime_.cancel();
        acceptor_.close(ignored);
        for (const auto& connection : open_)
            if (connection != kept) {
                connection->timer.cancel();
                connection->socket.close(ignored);
            }
    }

    void finish()
    {
        if (finished_)
            return;
        finished_ = true;
        close_all_but(nullptr);
        open_.clear();
    }

    asio::strand<asio::any_io_executor> strand_;
    tcp::acceptor acceptor_;
    asio::steady_timer lifetime_;
    std::shared_ptr<EmitGate> gate_;
    const std::string state_;
    ReceiverOptions options_;
    std::uint16_t port_ = 0;
    std::set<ConnectionPtr> open_;
    int refused_ = 0;
    bool accepting_ = false;
    bool closing_ = false; // no more connections: the sign-in was served or refused too often
    bool finished_ = false;
};

std::variant<std::unique_ptr<SignInReceiver>, std::string>
SignInReceiver::start(asio::any_io_executor executor, EventEmitter& emitter, std::string window,
                      std::string state, ReceiverOptions options)
{
    auto gate = std::make_shared<EmitGate>(emitter, std::move(window));
    auto session = std::make_shared<Session>(executor, gate, std::move(state), options);
    auto listening = session->listen();
    if (auto* error = std::get_if<std::string>(&listening))
        return *error;
    session->start();
    return std::unique_ptr<SignInReceiver>(
        new SignInReceiver(std::move(gate), std::move(session), std::get<std::uint16_t>(listening)));
}

SignInReceiver::SignInReceiver(std::shared_ptr<EmitGate> gate, std::shared_ptr<Session> session,
                               std::uint16_t port)
    : gate_(std::move(gate)), session_(std::move(session)), port_(port)
{
}

SignInReceiver::~SignInReceiver()
{
    // The gate closes first because the abort only runs later on the strand, and on_answered could
    // otherwise emit in between.
    gate_->close();
    session_->abort();
}

} // namespace orvane
