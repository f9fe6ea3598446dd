/*
 * Sends a single UDP datagram on a throwaway thread and logs the outcome as text, so no failure of
 * the socket calls reaches the caller.
 */
#include "trainer_link/local_network_priming.h"

#include "trainer_link/diagnostic_log.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/multicast.hpp>
#include <boost/asio/ip/udp.hpp>

#include <system_error>
#include <thread>

namespace orvane {

namespace asio = boost::asio;
using udp = asio::ip::udp;

std::string send_priming_datagram(std::string_view address, std::uint16_t port)
{
    asio::io_context context;
    udp::socket socket(context);
    boost::system::error_code ec;
    socket.open(udp::v4(), ec);
    // Port 0 lets the system pick a free port. If opening failed, the bind is skipped and the
    // error is reported below under the same text.
    if (!ec)
        socket.bind(udp::endpoint(asio::ip::address_v4::any(), 0), ec);
    if (ec)
        return "[prime-lnp] bind failed: " + ec.message();
    socket.set_option(asio::ip::multicast::enable_loopback(false), ec);

    auto target_address = asio::ip::make_address(std::string(address), ec);
    std::size_t sent = 0;
    if (!ec) {
        const unsigned char payload[1] = {0};
        sent = socket.send_to(asio::buffer(payload), udp::endpoint(target_address, port), 0, ec);
    }
    if (ec)
        return "[prime-lnp] send failed: " + ec.message();
    return "[prime-lnp] sent " + std::to_string(sent) + " bytes to " + std::string(address) + ":" +
           std::to_string(port);
}

void prime_local_network()
{
    // Nothing can be reported from here: without a thread the priming is simply skipped.
    try {
        std::thread([] { log_to_stderr(send_priming_datagram("224.0.0.251", 5353)); }).detach();
    } catch (const std::system_error&) {
    }
}

} // namespace orvane
