#pragma once

#include <fcntl.h>

namespace orvane {

// Keeps a descriptor out of every program started after it was opened. Boost.Asio opens and
// accepts sockets without close-on-exec, and the web engine starts its helper processes at any
// time (a reloaded page's process, its sandbox's proxy): a socket one of them inherits stays open
// there after Orvane closes it, so a port keeps listening and a peer never sees the link end.
inline void close_on_exec(int fd)
{
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

} // namespace orvane
