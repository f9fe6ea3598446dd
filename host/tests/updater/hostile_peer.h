#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// A loopback HTTP peer that reads each request's head and then hands the connection to `behave`,
// which writes whatever it likes (an endless body, a trickle) until it returns or the peer goes.
class HostilePeer {
  public:
    // `behave` gets the socket and a flag that turns true when the peer is being destroyed.
    using Behaviour = std::function<void(int socket, const std::atomic<bool>& closing)>;

    explicit HostilePeer(Behaviour behave);
    ~HostilePeer();
    HostilePeer(const HostilePeer&) = delete;
    HostilePeer& operator=(const HostilePeer&) = delete;

    std::string url(const std::string& path) const;

    // Writes all of `data`; false once the client has gone.
    static bool send_all(int socket, const std::string& data);

  private:
    void accept_loop();

    Behaviour behave_;
    int listener_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> closing_{false};
    std::vector<std::thread> connections_;
    std::thread accepting_;
};
