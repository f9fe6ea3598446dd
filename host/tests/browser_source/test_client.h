#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace orvane::testing {

using namespace std::chrono_literals;

// One answer of the server: its status, headers (names in lower case) and body.
struct HttpAnswer {
    int status = 0;
    std::map<std::string, std::string> headers;
    std::string body;

    std::string header(const std::string& name) const
    {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

// Reads the first answer in `bytes` (the body by its Content-Length, or to the end).
HttpAnswer parse_answer(const std::string& bytes);

// A plain TCP client on an IPv4 address, reading with a deadline.
class RawClient {
  public:
    // `receive_buffer` > 0 makes the socket's receive buffer that small (a slow reader).
    RawClient(std::uint16_t port, std::string_view address = "127.0.0.1", int receive_buffer = 0);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    void send(std::string_view bytes);
    void shutdown_sending();
    // Reads until `needle` has arrived (true) or the deadline passes or the server closes (false).
    bool read_until(std::string_view needle, std::chrono::milliseconds deadline = 3s);
    // Reads until the server closes; false when it is still open at the deadline.
    bool read_to_end(std::chrono::milliseconds deadline = 3s);
    const std::string& received() const { return received_; }

  private:
    // One read of what is there within `deadline`; 0 when the peer closed, -1 on nothing or an error.
    long read_once(std::chrono::milliseconds deadline);

    int fd_ = -1;
    std::string received_;
};

// A GET (or another method) of `target` with the Host header `host`, "Connection: close", and
// `extra` header lines (each ending in "\r\n"); the whole answer once the server closes.
HttpAnswer request(std::uint16_t port, std::string_view method, std::string_view target,
                   std::string_view host, std::string_view extra = {},
                   std::string_view address = "127.0.0.1");

} // namespace orvane::testing
