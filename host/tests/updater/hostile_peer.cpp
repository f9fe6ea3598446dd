/*
 * Listens on a loopback port and gives each accepted connection its own thread, which reads the
 * request head and then lets the supplied behaviour use the socket. Destruction waits for all
 * those threads, so a behaviour has to return once the closing flag is set or its client has gone.
 */
#include "hostile_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

HostilePeer::HostilePeer(Behaviour behave) : behave_(std::move(behave))
{
    // The port stays 0 in the zeroed address, so the system picks a free one, and getsockname
    // reads it back for url().
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the hostile peer cannot listen");
    port_ = ntohs(address.sin_port);
    accepting_ = std::thread([this] { accept_loop(); });
}

HostilePeer::~HostilePeer()
{
    // Order matters: shutdown wakes the blocked accept4, and joining that thread first means
    // connections_ can no longer grow while it is walked without a lock.
    closing_ = true;
    shutdown(listener_, SHUT_RDWR);
    accepting_.join();
    for (auto& connection : connections_)
        connection.join();
    close(listener_);
}

std::string HostilePeer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool HostilePeer::send_all(int socket, const std::string& data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL makes a vanished client an error return instead of a SIGPIPE that would end
        // the test program.
        auto n = send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void HostilePeer::accept_loop()
{
    for (;;) {
        int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return;
        connections_.emplace_back([this, connection] {
            std::string head;
            char byte;
            while (head.find("\r\n\r\n") == std::string::npos && recv(connection, &byte, 1, 0) == 1)
                head += byte;
            behave_(connection, closing_);
            close(connection);
        });
    }
}
