#pragma once

#include <utility> // before Boost.Asio, whose awaitable.hpp uses std::exchange without it

#include <boost/asio.hpp>

#include <sys/socket.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>

namespace orvane::testing {

// A hostile HTTP server on 127.0.0.1 for one request: it reads the request's head, writes
// `response` (status line, headers and body exactly as given, in pieces) and keeps writing
// nothing more; it hangs up when the client does or when it is destroyed.
class RawHttpPeer {
  public:
    explicit RawHttpPeer(std::string response)
        : response_(std::move(response)), acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0})
    {
        thread_ = std::thread([this] { serve(); });
    }

    ~RawHttpPeer()
    {
        ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
        {
            std::lock_guard lock(mutex_);
            if (fd_ >= 0)
                ::shutdown(fd_, SHUT_RDWR);
        }
        thread_.join();
    }

    RawHttpPeer(const RawHttpPeer&) = delete;
    RawHttpPeer& operator=(const RawHttpPeer&) = delete;

    std::string base() const
    {
        return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port());
    }

  private:
    void serve()
    {
        boost::system::error_code ec;
        boost::asio::ip::tcp::socket socket(io_);
        acceptor_.accept(socket, ec);
        if (ec)
            return;
        {
            std::lock_guard lock(mutex_);
            fd_ = socket.native_handle();
        }
        std::string head;
        boost::asio::read_until(socket, boost::asio::dynamic_buffer(head), "\r\n\r\n", ec);
        for (std::size_t at = 0; !ec && at < response_.size(); at += 64 * 1024)
            boost::asio::write(socket,
                               boost::asio::buffer(response_.data() + at,
                                                   std::min<std::size_t>(64 * 1024, response_.size() - at)),
                               ec);
        socket.shutdown(boost::asio::ip::tcp::socket::shutdown_send, ec);
        char byte;
        socket.read_some(boost::asio::buffer(&byte, 1), ec);
        std::lock_guard lock(mutex_);
        fd_ = -1;
        socket.close(ec);
    }

    std::string response_;
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::mutex mutex_;
    int fd_ = -1; // the connection being served
    std::thread thread_;
};

} // namespace orvane::testing
