#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvane::testing {

// What a stand-in trainer application does on each connection after the handshake and the
// pairing message.
struct PeerScript {
    struct Frame {
        bool text;
        std::string data;
        bool ping = false; // a ping with `data` as its payload instead of a message
    };
    std::vector<Frame> send;            // sent in order first
    std::chrono::milliseconds pause{0}; // before each frame of `send`
    bool close_after = false;           // then a Close frame
    bool silent = false;                // then reads raw bytes and answers nothing, not even pings
};

// A WebSocket server on 127.0.0.1 (or `address`; Beast) that serves connections one after
// another with the same script and records what the client did.
class TestPeer {
  public:
    explicit TestPeer(PeerScript script,
                      boost::asio::ip::address address = boost::asio::ip::address_v4::loopback());
    ~TestPeer();
    TestPeer(const TestPeer&) = delete;
    TestPeer& operator=(const TestPeer&) = delete;

    std::uint16_t port() const { return port_; }

    struct Record {
        std::string target;             // request target of the last handshake
        std::string host;               // its Host header
        std::vector<std::string> auths; // the first message of each connection
        std::string raw_after_auth;     // bytes a silent peer received after the pairing message
        int pings = 0;                  // pings seen by a responsive peer
        int connections_accepted = 0;
        int connections_ended = 0;
    };
    Record record() const;

    // Waits until `done(record)` holds; false after `limit`.
    template <class Predicate>
    bool wait_until(Predicate done, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) const
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return done(record_); });
    }

  private:
    void serve();
    void serve_one(boost::asio::ip::tcp::socket socket);
    template <class F> void update(F f)
    {
        {
            std::lock_guard lock(mutex_);
            f(record_);
        }
        changed_.notify_all();
    }

    PeerScript script_;
    boost::asio::io_context context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Record record_;
    int current_ = -1; // native handle of the connection being served
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace orvane::testing
