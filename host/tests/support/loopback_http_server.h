#pragma once

#include <utility> // before Boost.Asio, whose awaitable.hpp uses std::exchange without it

#include <boost/asio.hpp>
#include <nlohmann/json.hpp>

#include <sys/socket.h>

#include <cctype>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orvane::testing {

// A small HTTP/1.1 server on 127.0.0.1, one thread per connection, that records every request.
// Answers set with serve() come first (matched on the path without its query); then these paths:
//   /json     200 with a JSON object      /status/404  404 with a JSON object
//   /empty    204 without a body          /text        200 with "hello" (not JSON)
//   /html/<n> status n with an HTML page  /bytes       200 with "ok \xff" (not UTF-8)
//   /echo     200 with {method, body, authorization} of the request
//   /redirect/<port>  302 to /json on that port of 127.0.0.1
//   /slow     never answers; the connection ends when the client closes it
//   /stall    headers announcing 100 bytes, 5 of them, then nothing until the client closes
// Any other path gets 404.
class LoopbackHttpServer {
  public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string content_type = "application/json";
    };
    struct Request {
        std::string target; // with its query
        std::string accept;
        std::string user_agent;
    };

    static constexpr const char* html_page = "<!DOCTYPE html><html><body><h1>Denied</h1></body></html>";

    LoopbackHttpServer() : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0})
    {
        accepting_ = std::thread([this] { accept_loop(); });
    }

    ~LoopbackHttpServer()
    {
        ::shutdown(acceptor_.native_handle(), SHUT_RDWR); // wakes the blocked accept
        accepting_.join();
        {
            std::lock_guard lock(mutex_);
            for (auto& socket : sockets_)
                ::shutdown(socket.native_handle(), SHUT_RDWR);
        }
        for (auto& t : connections_)
            t.join();
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Answers `path` with `answer` from now on.
    void serve(const std::string& path, Answer answer)
    {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(answer);
    }

    unsigned short port() const { return acceptor_.local_endpoint().port(); }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port()); }
    std::string url(const std::string& path) const { return base() + path; }

    std::vector<Request> requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    void accept_loop()
    {
        for (;;) {
            boost::asio::ip::tcp::socket socket(io_);
            boost::system::error_code ec;
            acceptor_.accept(socket, ec);
            if (ec)
                return;
            std::lock_guard lock(mutex_);
            auto& kept = sockets_.emplace_back(std::move(socket));
            connections_.emplace_back([this, &kept] { answer(kept); });
        }
    }

    void answer(boost::asio::ip::tcp::socket& socket)
    {
        boost::system::error_code ec;
        std::string data;
        auto end = boost::asio::read_until(socket, boost::asio::dynamic_buffer(data), "\r\n\r\n", ec);
        if (ec)
            return;
        std::string head = data.substr(0, end);
        std::string method = head.substr(0, head.find(' '));
        std::string target =
            head.substr(method.size() + 1, head.find(' ', method.size() + 1) - method.size() - 1);
        std::string path = target.substr(0, target.find('?'));
        std::optional<Answer> fixed;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back({target, header(head, "accept"), header(head, "user-agent")});
            if (auto it = answers_.find(path); it != answers_.end())
                fixed = it->second;
        }
        std::string body = data.substr(end);
        if (auto length = header(head, "content-length");
            !length.empty() && body.size() < std::stoul(length)) {
            std::size_t missing = std::stoul(length) - body.size();
            std::string rest(missing, '\0');
            boost::asio::read(socket, boost::asio::buffer(rest), ec);
            body += rest;
        }

        auto wait_for_hang_up = [&] {
            char byte;
            socket.read_some(boost::asio::buffer(&byte, 1), ec);
        };
        if (!fixed && path == "/slow")
            return wait_for_hang_up();
        if (!fixed && path == "/stall") {
            const std::string_view start = "HTTP/1.1 200 X\r\nContent-Length: 100\r\n\r\nhello";
            boost::asio::write(socket, boost::asio::buffer(start), ec);
            return wait_for_hang_up();
        }
        int status = 200;
        std::string reply;
        std::string extra_headers;
        if (fixed)
            status = fixed->status, reply = fixed->body,
            extra_headers = "Content-Type: " + fixed->content_type + "\r\n";
        else if (path.starts_with("/html/"))
            status = std::stoi(path.substr(6)), reply = html_page,
            extra_headers = "Content-Type: text/html\r\n";
        else if (path.starts_with("/redirect/"))
            status = 302, extra_headers = "Location: http://127.0.0.1:" + path.substr(10) + "/json\r\n";
        else if (path == "/bytes")
            reply = "ok \xff";
        else if (path == "/json")
            reply = R"({"ok":true,"n":1})";
        else if (path == "/status/404")
            status = 404, reply = R"({"error":"missing"})";
        else if (path == "/empty")
            status = 204;
        else if (path == "/text")
            reply = "hello";
        else if (path == "/echo")
            reply = nlohmann::json{{"method", method},
                                   {"body", body},
                                   {"authorization", header(head, "authorization")}}
                        .dump();
        else
            status = 404;
        std::string response =
            "HTTP/1.1 " + std::to_string(status) + " X\r\nConnection: close\r\n" + extra_headers;
        if (status != 204)
            response += "Content-Length: " + std::to_string(reply.size()) + "\r\n";
        response += "\r\n" + reply;
        boost::asio::write(socket, boost::asio::buffer(response), ec);
        socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
    }

    // The value of header `name` (lower case) in `head`, or "" when it has none.
    static std::string header(const std::string& head, const std::string& name)
    {
        std::string lower = head;
        for (auto& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto at = lower.find("\r\n" + name + ":");
        if (at == std::string::npos)
            return {};
        auto start = head.find_first_not_of(' ', at + name.size() + 3);
        return head.substr(start, head.find("\r\n", start) - start);
    }

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::thread accepting_;
    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<Request> requests_;
    std::list<boost::asio::ip::tcp::socket> sockets_;
    std::list<std::thread> connections_;
};

} // namespace orvane::testing
