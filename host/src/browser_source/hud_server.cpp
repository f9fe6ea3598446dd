/*
 * Serves the HUD page and a live event stream over HTTP on a thread of its own. start() opens one
 * listening socket per address and runs the io_context; an accepted socket becomes a Connection,
 * which reads a request, has it judged, and answers it or turns into a viewer. publish(),
 * set_prefs() and set_hud_shown() post to that thread, where the feed turns the data into an event
 * for the viewers. While the thread runs, it alone touches the sets, the feed and the connections,
 * so they need no lock.
 */
#include "browser_source/hud_server.h"

#include "browser_source/ride_feed.h"
#include "config/content_security_policy.h"
#include "core/close_on_exec.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <pthread.h>

#include <array>
#include <atomic>
#include <deque>
#include <optional>
#include <set>
#include <thread>

namespace orvane {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

// The feed's first words: how long a browser waits before it joins again after a drop.
constexpr std::string_view feed_preamble = "retry: 2000\n\n";
// A line that begins with a colon is a comment in an event stream: the page sees no event, but a
// write to a lost viewer fails in the end, which drops it.
constexpr std::string_view heartbeat_comment = ":\n\n";

template <class Body> void set_common_headers(http::response<Body>& res)
{
    res.set(http::field::server, "Orvane");
    res.set("Content-Security-Policy", std::string(content_security_policy));
    res.set("X-Content-Type-Options", "nosniff");
    // Links carry the token in their query: no page's address goes anywhere else.
    res.set("Referrer-Policy", "no-referrer");
}

http::response<http::string_body> text_answer(http::status status, unsigned version, std::string text)
{
    http::response<http::string_body> res{status, version};
    set_common_headers(res);
    res.set(http::field::content_type, "text/plain; charset=utf-8");
    res.set(http::field::cache_control, "no-store");
    res.body() = std::move(text) + "\n";
    res.keep_alive(false);
    res.prepare_payload();
    return res;
}

} // namespace

class Connection;

// The state the server's thread works on. Other threads post to io or read the two atomic counts,
// which mirror the sizes of the sets.
struct HudServer::Impl {
    Impl(HudServerOptions o, const AssetTable& a, AskForSparkline ask)
        : options(std::move(o)), assets(a), ask_for_sparkline(std::move(ask)), heartbeat(io)
    {
    }

    void accept(tcp::acceptor& acceptor);
    void broadcast(std::string event);
    void beat();
    void close_all();
    void forget(const std::shared_ptr<Connection>& connection);

    asio::io_context io; // first: destroyed last, with the handlers it still holds
    HudServerOptions options;
    // A reference: the caller's table must outlive the server.
    const AssetTable& assets;
    AskForSparkline ask_for_sparkline;
    // Filled before the first accept() and not resized after it, since pending accepts refer to
    // its elements.
    std::vector<tcp::acceptor> acceptors;
    asio::steady_timer heartbeat;
    std::thread thread;
    RideFeed feed;
    std::set<std::shared_ptr<Connection>> open;
    std::set<std::shared_ptr<Connection>> viewers;
    bool stopping = false;
    std::atomic<std::size_t> open_count{0};
    std::atomic<std::size_t> viewer_count{0};
    std::uint16_t port = 0;
};

// One accepted connection: requests answered one after another (kept alive between them), until
// one asks for the feed, which it then streams until either side closes it.
class Connection : public std::enable_shared_from_this<Connection> {
  public:
    // The buffer's cap lies above the parser's header limit, so an oversized header is reported as
    // header_limit and gets its own answer.
    Connection(HudServer::Impl& server, tcp::socket socket)
        : server_(server), stream_(std::move(socket)), buffer_(server.options.head_limit + 1024)
    {
    }

    void start() { read_request(); }

    void close()
    {
        error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    // An event for a viewer: queued behind the one being written; a viewer with too much waiting
    // is dropped.
    void send(const std::shared_ptr<const std::string>& event)
    {
        // Counts what waits, not the event being written: with max_queued_events at 3, a viewer
        // with one event in flight and three waiting is dropped on the next.
        const auto& limits = server_.options;
        if (queue_.size() >= limits.max_queued_events ||
            queued_bytes_ + event->size() > limits.max_queued_bytes)
            return finish();
        queue_.push_back(event);
        queued_bytes_ += event->size();
        // Asio allows one composed write at a time on a stream, so while one runs, its handler is
        // left to start the next.
        if (!writing_)
            write_next();
    }

  private:
    void read_request()
    {
        // A parser reads one message, so each request gets a new one; buffer_ stays, as it may
        // already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_.options.head_limit));
        // This also limits how long a kept-alive connection may sit idle between requests; the
        // timeout then ends in finish().
        stream_.expires_after(server_.options.read_limit);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](error_code ec, std::size_t) { self->on_request(ec); });
    }

    void on_request(error_code ec)
    {
        if (server_.stopping)
            return;
        // No request was fully read in these cases, so its version is not relied on: the answer
        // goes out as 11, which is HTTP/1.1 in Beast.
        if (ec == http::error::header_limit)
            return answer(text_answer(http::status::request_header_fields_too_large, 11,
                                      "The request's header is too large."));
        if (ec == http::error::unexpected_body || ec == http::error::body_limit)
            return answer(text_answer(http::status::bad_request, 11, "A request here carries no body."));
        // The browser left, was silent too long or was cut off, so there is nobody to answer.
        if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
            ec == asio::error::operation_aborted || ec == asio::error::eof ||
            ec == asio::error::connection_reset)
            return finish();
        if (ec)
            return answer(
                text_answer(http::status::bad_request, 11, "This is not an HTTP request Orvane reads."));

        const auto& req = parser_->get();
        // Views into the parser's message, valid until read_request() replaces the parser.
        const ServedRequest request{
            std::string_view(req.method_string().data(), req.method_string().size()),
            std::string_view(req.target().data(), req.target().size()),
            std::string_view(req[http::field::host].data(), req[http::field::host].size()),
            std::string_view(req[http::field::cookie].data(), req[http::field::cookie].size())};
        auto verdict = judge_request(request, server_.options.access,
                                     [this](std::string_view path) { return server_.assets.contains(path); });
        const unsigned version = req.version();
        const bool head_only = req.method() == http::verb::head;
        const bool keep_alive = req.keep_alive();

        switch (verdict.route) {
        case Route::refused: {
            auto res = text_answer(static_cast<http::status>(verdict.status), version, verdict.reason);
            if (verdict.status == 405)
                res.set(http::field::allow, "GET, HEAD");
            return answer(std::move(res));
        }
        case Route::to_overlay: {
            http::response<http::empty_body> res{http::status::found, version};
            set_common_headers(res);
            // The query is passed on: a=1 leads to /overlay?a=1, an empty one to /overlay.
            res.set(http::field::location, "/overlay" + (verdict.query.empty() ? "" : "?" + verdict.query));
            res.set(http::field::cache_control, "no-store");
            res.keep_alive(keep_alive);
            res.content_length(0);
            return answer(std::move(res));
        }
        case Route::page:
        case Route::asset:
            return serve_file(verdict, version, head_only, keep_alive);
        case Route::feed:
            return start_feed(version, head_only);
        }
    }

    void serve_file(const RequestVerdict& verdict, unsigned version, bool head_only, bool keep_alive)
    {
        const bool page = verdict.route == Route::page;
        auto asset = server_.assets.resolve(page ? "/index.html" : verdict.path);
        if (!asset)
            return answer(
                text_answer(http::status::not_found, version, "Nothing is served at this address."));
        http::response<http::string_body> res{http::status::ok, version};
        set_common_headers(res);
        res.set(http::field::content_type, asset->content_type);
        // The files' names carry their content's hash; the page itself is asked for each time.
        res.set(http::field::cache_control, page ? "no-store" : "max-age=31536000, immutable");
        // HttpOnly hides the token from the page's scripts, and SameSite=Strict keeps the browser
        // from adding it to requests that other sites start.
        if (verdict.set_cookie)
            res.set(http::field::set_cookie, std::string(link_cookie) + "=" + server_.options.access.token +
                                                 "; Path=/; HttpOnly; SameSite=Strict");
        res.keep_alive(keep_alive);
        // A HEAD answer states the length a GET would have, without the bytes.
        if (head_only) {
            res.content_length(asset->bytes.size());
        } else {
            res.body() = std::move(asset->bytes);
            res.prepare_payload();
        }
        answer(std::move(res));
    }

    template <class Body> void answer(http::response<Body> res)
    {
        // The write goes on after this call returns, so its handler keeps the response alive.
        auto held = std::make_shared<http::response<Body>>(std::move(res));
        stream_.expires_after(server_.options.write_limit);
        http::async_write(stream_, *held, [self = shared_from_this(), held](error_code ec, std::size_t) {
            // The next request is read only once this answer is out, which keeps answers in the
            // order of their requests.
            if (ec || self->server_.stopping || !held->keep_alive())
                return self->finish();
            self->read_request();
        });
    }

    // Sends the header alone. The connection joins the viewers after that write has ended, so no
    // event can go out before or inside the header. A HEAD request stops there.
    void start_feed(unsigned version, bool head_only)
    {
        auto res = std::make_shared<http::response<http::empty_body>>(http::status::ok, version);
        set_common_headers(*res);
        res->set(http::field::content_type, "text/event-stream; charset=utf-8");
        res->set(http::field::cache_control, "no-store");
        res->keep_alive(false); // the stream's body ends when the connection does
        auto serializer = std::make_shared<http::response_serializer<http::empty_body>>(*res);
        stream_.expires_after(server_.options.write_limit);
        http::async_write_header(
            stream_, *serializer,
            [self = shared_from_this(), res, serializer, head_only](error_code ec, std::size_t) {
                if (ec || head_only || self->server_.stopping)
                    return self->finish();
                self->become_viewer();
            });
    }

    void become_viewer()
    {
        std::string first(feed_preamble);
        for (const auto& event : server_.feed.welcome())
            first += event;
        // welcome() and this insertion run in one handler on the server's thread, so no broadcast
        // can fall between them and be missed.
        server_.viewers.insert(shared_from_this());
        server_.viewer_count = server_.viewers.size();
        // A viewer says nothing more: a read waits for its end, so that a closed page goes at once.
        stream_.expires_never();
        // The read starts while no deadline is set; the deadlines write_next() sets afterwards
        // apply to the writes, not to this pending read.
        watch_for_close();
        send(std::make_shared<const std::string>(std::move(first)));
    }

    void watch_for_close()
    {
        stream_.async_read_some(asio::buffer(discard_),
                                [self = shared_from_this()](error_code ec, std::size_t) {
                                    if (ec || self->server_.stopping)
                                        return self->finish();
                                    self->watch_for_close();
                                });
    }

    void write_next()
    {
        // Off the queue before the write, so the limits in send() do not count it; the handler's
        // pointer keeps the bytes alive meanwhile.
        auto event = queue_.front();
        queue_.pop_front();
        queued_bytes_ -= event->size();
        writing_ = true;
        stream_.expires_after(server_.options.write_limit);
        asio::async_write(stream_, asio::buffer(*event),
                          [self = shared_from_this(), event](error_code ec, std::size_t) {
                              self->writing_ = false;
                              if (ec || self->server_.stopping)
                                  return self->finish();
                              if (!self->queue_.empty())
                                  self->write_next();
                          });
    }

    void finish()
    {
        // A viewer has a read and often a write pending, and both can end here, so a second call
        // does nothing.
        if (finished_)
            return;
        finished_ = true;
        // Emptied so that a write which had already succeeded does not start another.
        queue_.clear();
        close();
        // Drops the sets' references; the object itself lives until its last pending handler is
        // gone.
        server_.forget(shared_from_this());
    }

    HudServer::Impl& server_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::empty_body>> parser_;
    std::deque<std::shared_ptr<const std::string>> queue_;
    std::size_t queued_bytes_ = 0;
    bool writing_ = false;
    bool finished_ = false;
    std::array<char, 512> discard_{};
};

void HudServer::Impl::accept(tcp::acceptor& acceptor)
{
    acceptor.async_accept([this, &acceptor](error_code ec, tcp::socket socket) {
        if (stopping)
            return;
        if (!ec) {
            close_on_exec(socket.native_handle());
            // Viewers count too: with max_connections at 8 and 8 open, the ninth socket is closed
            // at once and accepting goes on.
            if (open.size() >= options.max_connections) {
                error_code ignored;
                socket.close(ignored); // one too many: gone before it costs anything
            } else {
                auto connection = std::make_shared<Connection>(*this, std::move(socket));
                open.insert(connection);
                open_count = open.size();
                connection->start();
            }
        }
        accept(acceptor);
    });
}

void HudServer::Impl::broadcast(std::string event)
{
    // Empty text is dropped here, so callers need not check what the feed returned.
    if (event.empty() || viewers.empty())
        return;
    // One string serves all receivers: their queues hold pointers to it, not copies.
    const auto shared = std::make_shared<const std::string>(std::move(event));
    // A viewer dropped while sending leaves the set: walk a copy.
    const auto receivers = viewers;
    for (const auto& viewer : receivers)
        viewer->send(shared);
}

void HudServer::Impl::beat()
{
    // One wait covers one beat, so each beat starts the next; cancelling the timer in close_all()
    // ends the chain.
    heartbeat.expires_after(options.heartbeat);
    heartbeat.async_wait([this](error_code ec) {
        if (ec || stopping)
            return;
        broadcast(std::string(heartbeat_comment));
        beat();
    });
}

void HudServer::Impl::forget(const std::shared_ptr<Connection>& connection)
{
    open.erase(connection);
    viewers.erase(connection);
    open_count = open.size();
    viewer_count = viewers.size();
}

void HudServer::Impl::close_all()
{
    stopping = true;
    heartbeat.cancel();
    for (auto& acceptor : acceptors) {
        error_code ignored;
        acceptor.close(ignored);
    }
    // close() and not finish(), which would erase from the set this loop walks.
    for (const auto& connection : open)
        connection->close();
    open.clear();
    viewers.clear();
    open_count = 0;
    viewer_count = 0;
    // What the closing cancelled need not run: the loop ends now, its handlers go with it.
    io.stop();
}

std::variant<std::unique_ptr<HudServer>, std::string>
HudServer::start(HudServerOptions options, const AssetTable& assets, AskForSparkline ask)
{
    auto impl = std::make_unique<Impl>(std::move(options), assets, std::move(ask));
    std::uint16_t port = impl->options.access.port;
    for (const auto& address : impl->options.access.addresses) {
        error_code ec;
        const auto ip = asio::ip::make_address_v4(address, ec);
        tcp::acceptor acceptor(impl->io);
        if (!ec)
            acceptor.open(tcp::v4(), ec);
        if (!ec)
            close_on_exec(acceptor.native_handle());
        if (!ec)
            acceptor.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec)
            acceptor.bind(tcp::endpoint(ip, port), ec);
        if (!ec)
            acceptor.listen(asio::socket_base::max_listen_connections, ec);
        if (!ec)
            port = acceptor.local_endpoint(ec).port(); // the one the system picked, for every address after
        // One failed address fails the whole start. No thread runs yet, so dropping impl closes
        // the sockets opened so far.
        if (ec)
            return "could not listen on " + address + ":" + std::to_string(port) + ": " + ec.message();
        impl->acceptors.push_back(std::move(acceptor));
    }
    impl->port = port;
    // The access rules get the real port, which differs from the requested one if that was 0.
    impl->options.access.port = port;
    for (auto& acceptor : impl->acceptors)
        impl->accept(acceptor);
    // The waiting accepts and this timer give run() work before the thread starts; without any it
    // would return at once.
    impl->beat();
    Impl* raw = impl.get();
    impl->thread = std::thread([raw] { raw->io.run(); });
    pthread_setname_np(impl->thread.native_handle(), "hud-server");
    return std::unique_ptr<HudServer>(new HudServer(std::move(impl)));
}

HudServer::HudServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

HudServer::~HudServer()
{
    // Closing is posted because the sockets belong to the server's thread. The join waits for it,
    // so Impl is destroyed with no handler running.
    asio::post(impl_->io, [impl = impl_.get()] { impl->close_all(); });
    impl_->thread.join();
}

void HudServer::publish(std::string publication_text)
{
    asio::post(impl_->io, [impl = impl_.get(), text = std::move(publication_text)] {
        // The feed takes the text even without viewers, so its state is current when one joins.
        auto taken = impl->feed.take_publication(text);
        // Runs on the server's thread, so the callback must allow that.
        if (taken.wants_whole_sparkline && impl->ask_for_sparkline)
            impl->ask_for_sparkline();
        impl->broadcast(std::move(taken.frame));
    });
}

void HudServer::set_prefs(nlohmann::json stored)
{
    asio::post(impl_->io, [impl = impl_.get(), stored = std::move(stored)] {
        impl->broadcast(impl->feed.take_prefs(stored));
    });
}

void HudServer::set_hud_shown(bool shown)
{
    asio::post(impl_->io, [impl = impl_.get(), shown] { impl->broadcast(impl->feed.take_hud_shown(shown)); });
}

std::uint16_t HudServer::port() const
{
    // Written before the thread starts and not after, so it needs no lock.
    return impl_->port;
}

std::size_t HudServer::connections() const
{
    return impl_->open_count;
}

std::size_t HudServer::viewers() const
{
    return impl_->viewer_count;
}

} // namespace orvane
