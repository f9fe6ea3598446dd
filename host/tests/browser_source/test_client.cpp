/*
 * Talks to a server over plain sockets, so tests can see the exact bytes, read slowly or stop
 * sending halfway. request() opens a RawClient, sends one request, reads until the server closes
 * and hands the bytes to parse_answer(). Everything read adds up in received_, so read_until()
 * also finds text that came in earlier reads.
 */
#include "test_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace orvane::testing {

HttpAnswer parse_answer(const std::string& bytes)
{
    HttpAnswer answer;
    const auto head_end = bytes.find("\r\n\r\n");
    // Without a complete head the answer stays as built, with status 0.
    if (head_end == std::string::npos || !bytes.starts_with("HTTP/1.1 "))
        return answer;
    answer.status = std::atoi(bytes.c_str() + 9);
    std::size_t line = bytes.find("\r\n") + 2;
    // The last header's line break is also where head_end points, so stepping past it ends the
    // loop.
    while (line < head_end) {
        const auto end = bytes.find("\r\n", line);
        const auto colon = bytes.find(':', line);
        // With no colon left, find gives npos, which is greater than end, so a line without a
        // colon is passed over.
        if (colon < end) {
            std::string name = bytes.substr(line, colon - line);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            std::string value = bytes.substr(colon + 1, end - colon - 1);
            value.erase(0, value.find_first_not_of(' '));
            answer.headers[name] = value;
        }
        line = end + 2;
    }
    answer.body = bytes.substr(head_end + 4);
    // Cuts off bytes that belong to a following answer; min keeps a body that came short from
    // being padded with zeros.
    if (auto length = answer.headers.find("content-length"); length != answer.headers.end())
        answer.body.resize(std::min<std::size_t>(answer.body.size(), std::stoul(length->second)));
    return answer;
}

RawClient::RawClient(std::uint16_t port, std::string_view address, int receive_buffer)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Set before connect, because TCP settles window scaling during the handshake.
    if (receive_buffer > 0)
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, std::string(address).c_str(), &to.sin_addr);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawClient::~RawClient()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void RawClient::send(std::string_view bytes)
{
    while (fd_ >= 0 && !bytes.empty()) {
        // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a closed
        // peer an error return; otherwise SIGPIPE would end the test program.
        const auto sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

void RawClient::shutdown_sending()
{
    ::shutdown(fd_, SHUT_WR);
}

long RawClient::read_once(std::chrono::milliseconds deadline)
{
    pollfd p{fd_, POLLIN, 0};
    if (fd_ < 0 || ::poll(&p, 1, static_cast<int>(deadline.count())) <= 0)
        return -1;
    char chunk[16384];
    const auto n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n > 0)
        received_.append(chunk, static_cast<std::size_t>(n));
    return n;
}

bool RawClient::read_until(std::string_view needle, std::chrono::milliseconds deadline)
{
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (received_.find(needle) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // The time left is worked out anew in each round, so data that trickles in cannot stretch
        // the deadline.
        if (left.count() <= 0 || read_once(left) <= 0)
            return received_.find(needle) != std::string::npos;
    }
    return true;
}

bool RawClient::read_to_end(std::chrono::milliseconds deadline)
{
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        const auto n = read_once(left);
        if (n == 0)
            return true;
        // read_once gives -1 both when no data came in time and when the connection was reset; a
        // poll that does not wait tells the two apart.
        if (n < 0) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP)))
                return true; // reset
            if (std::chrono::steady_clock::now() >= until)
                return false;
        }
    }
}

HttpAnswer request(std::uint16_t port, std::string_view method, std::string_view target,
                   std::string_view host, std::string_view extra, std::string_view address)
{
    RawClient client(port, address);
    std::string text = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\n";
    if (!host.empty())
        text += "Host: " + std::string(host) + "\r\n";
    // The server has to close the connection for read_to_end() to finish before its deadline.
    text += std::string(extra) + "Connection: close\r\n\r\n";
    client.send(text);
    client.read_to_end();
    return parse_answer(client.received());
}

} // namespace orvane::testing
