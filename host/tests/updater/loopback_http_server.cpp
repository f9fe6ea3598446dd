/*
 * Accepts connections one at a time on a background thread and answers each from a table keyed by
 * path. The test thread fills that table and copies out the recorded requests while the loop reads
 * and appends, so both sides hold mutex_ when they touch them. Shutdown has to wake the blocking
 * accept before it can join the thread.
 */
#include "loopback_http_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

struct LoopbackHttpServer::Impl {
    asio::io_context context;
    // Port 0 makes the system pick a free port, which url() reads back from the acceptor. The
    // context is declared first because the acceptor is built from it.
    tcp::acceptor acceptor{context, tcp::endpoint(asio::ip::address_v4::loopback(), 0)};
    std::atomic<bool> stopping{false};
};

LoopbackHttpServer::LoopbackHttpServer() : impl_(std::make_unique<Impl>())
{
    thread_ = std::thread([this] { run(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Must be set before the wake-up connection. Otherwise the loop could take that connection for
    // a request and block reading it, while this destructor waits in join with the socket still
    // open.
    impl_->stopping = true;
    boost::system::error_code ignored;
    tcp::socket wake(impl_->context);
    wake.connect(impl_->acceptor.local_endpoint(), ignored); // unblocks the accept
    thread_.join();
}

void LoopbackHttpServer::serve(const std::string& path, Answer answer)
{
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
}

std::string LoopbackHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(impl_->acceptor.local_endpoint().port()) + path;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackHttpServer::run()
{
    for (;;) {
        boost::system::error_code error;
        tcp::socket socket = impl_->acceptor.accept(error);
        if (impl_->stopping)
            return;
        if (error)
            continue;
        boost::beast::flat_buffer buffer;
        http::request<http::string_body> request;
        http::read(socket, buffer, request, error);
        if (error)
            continue;

        std::string target(request.target());
        // Without a '?', find returns npos and substr keeps the whole target. For
        // "/latest.json?k=1" the lookup uses "/latest.json", while the record keeps the full
        // target.
        std::string path = target.substr(0, target.find('?'));
        Answer answer{404, "", "text/plain"};
        {
            std::lock_guard lock(mutex_);
            requests_.push_back({target, std::string(request[http::field::accept]),
                                 std::string(request[http::field::user_agent])});
            if (auto it = answers_.find(path); it != answers_.end())
                answer = it->second;
        }
        http::response<http::string_body> response{static_cast<http::status>(answer.status), 11};
        response.set(http::field::content_type, answer.content_type);
        // The loop reads one request per connection, so the client is told not to reuse it.
        response.keep_alive(false);
        response.body() = answer.body;
        response.prepare_payload();
        http::write(socket, response, error);
        socket.shutdown(tcp::socket::shutdown_both, error);
    }
}
