#include "oauth/loopback_receiver.h"

#include "oauth/sign_in_request.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>

#include <array>

namespace orvane {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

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

} // namespace

// All of a receiver's work runs on one strand; once it has finished (served, abandoned or
// dropped) every pending completion returns without a word.
class SignInReceiver::Session : public std::enable_shared_from_this<Session> {
  public:
    Session(asio::any_io_executor executor, std::shared_ptr<EmitGate> gate, ReceiverOptions options)
        : strand_(asio::make_strand(executor)), acceptor_(strand_), connection_(strand_), timer_(strand_),
          gate_(std::move(gate)), options_(options)
    {
    }

    // Binds and listens on loopback; the port, or why it could not.
    std::variant<std::uint16_t, std::string> listen()
    {
        error_code ec;
        acceptor_.open(tcp::v4(), ec);
        if (!ec)
            acceptor_.bind(tcp::endpoint(asio::ip::address_v4::loopback(), 0), ec);
        if (!ec)
            acceptor_.listen(asio::socket_base::max_listen_connections, ec);
        std::uint16_t port = ec ? 0 : acceptor_.local_endpoint(ec).port();
        if (ec)
            return ec.message();
        return port;
    }

    void start()
    {
        asio::post(strand_, [self = shared_from_this()] { self->wait_for_browser(); });
    }

    void abort()
    {
        asio::post(strand_, [self = shared_from_this()] { self->finish(); });
    }

  private:
    void wait_for_browser()
    {
        if (finished_)
            return;
        acceptor_.async_accept(connection_,
                               [self = shared_from_this()](error_code ec) { self->on_accepted(ec); });
        // An abandoned sign-in: nobody came within the lifetime.
        timer_.expires_after(options_.lifetime);
        timer_.async_wait([self = shared_from_this()](error_code ec) {
            if (!ec && !self->accepted_)
                self->finish();
        });
    }

    void on_accepted(error_code ec)
    {
        if (finished_)
            return;
        if (ec)
            return finish();
        accepted_ = true;
        // One read, waiting no longer than the read limit; silence reads as an empty request.
        timer_.expires_after(options_.read_limit);
        timer_.async_wait([self = shared_from_this()](error_code ec) {
            if (!ec && self->reading_) {
                error_code ignored;
                self->connection_.cancel(ignored);
            }
        });
        reading_ = true;
        connection_.async_read_some(
            asio::buffer(buffer_),
            [self = shared_from_this()](error_code ec, std::size_t n) { self->on_read(ec, n); });
    }

    void on_read(error_code ec, std::size_t n)
    {
        reading_ = false;
        timer_.cancel();
        if (finished_)
            return;
        tokens_ = parse_sign_in_request(ec ? std::string() : std::string(buffer_.data(), n));
        asio::async_write(connection_, asio::buffer(signed_in_response),
                          [self = shared_from_this()](error_code, std::size_t) { self->on_answered(); });
    }

    void on_answered()
    {
        if (finished_)
            return;
        if (tokens_.complete())
            gate_->emit(events::oauth_tokens, {{"accessToken", tokens_.access_token},
                                               {"email", tokens_.email},
                                               {"refreshToken", tokens_.refresh_token}});
        // The port stops listening before the browser sees the end of the page.
        finish();
    }

    void finish()
    {
        finished_ = true;
        error_code ignored;
        timer_.cancel();
        acceptor_.close(ignored);
        connection_.close(ignored);
    }

    asio::strand<asio::any_io_executor> strand_;
    tcp::acceptor acceptor_;
    tcp::socket connection_;
    asio::steady_timer timer_;
    std::shared_ptr<EmitGate> gate_;
    ReceiverOptions options_;
    std::array<char, 8192> buffer_{};
    SignInTokens tokens_;
    bool accepted_ = false;
    bool reading_ = false;
    bool finished_ = false;
};

std::variant<std::unique_ptr<SignInReceiver>, std::string>
SignInReceiver::start(asio::any_io_executor executor, EventEmitter& emitter, std::string window,
                      ReceiverOptions options)
{
    auto gate = std::make_shared<EmitGate>(emitter, std::move(window));
    auto session = std::make_shared<Session>(executor, gate, options);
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
    gate_->close();
    session_->abort();
}

} // namespace orvane
