/*
 * Finds this process's sockets by port through its open descriptors, so that a test can tell
 * whether a child program would inherit one. The scan yields descriptor numbers with their
 * inheritance flag, and a second helper reduces that list to a yes or no. An empty list also gives
 * no, so check that the scan found something before relying on it.
 */
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <vector>

namespace orvane::testing {

// The sockets of this process whose own port (`local`) or whose peer's port (`peer`) is `port`,
// each with whether a program started now would inherit it (no close-on-exec).
enum class PortSide { local, peer };
struct SocketSeen {
    int fd;
    bool inheritable;
};
inline std::vector<SocketSeen> sockets_on_port(PortSide side, unsigned port)
{
    std::vector<SocketSeen> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const auto target = std::filesystem::read_symlink(entry.path(), ec).string();
        // Links of sockets read "socket:[inode]"; files, pipes and the descriptor of this
        // directory scan are passed over here.
        if (ec || !target.starts_with("socket:"))
            continue;
        const int fd = std::stoi(entry.path().filename().string());
        sockaddr_storage address{};
        // The call overwrites the length with the size it stored, so it is set afresh for each
        // descriptor.
        socklen_t length = sizeof address;
        const int named = side == PortSide::local
                              ? ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length)
                              : ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length);
        // A listening or unconnected socket has no peer, so getpeername fails and the peer side
        // leaves it out.
        if (named != 0)
            continue;
        // Stays 0 for other families, such as Unix sockets, so they match no real port.
        unsigned socket_port = 0;
        if (address.ss_family == AF_INET)
            socket_port = ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
        else if (address.ss_family == AF_INET6)
            socket_port = ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
        if (socket_port == port)
            found.push_back({fd, (::fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0});
    }
    return found;
}

inline bool any_inheritable(const std::vector<SocketSeen>& sockets)
{
    for (const auto& socket : sockets)
        if (socket.inheritable)
            return true;
    return false;
}

} // namespace orvane::testing
