/*
 * Checks the priming datagram over real UDP sockets: one test receives it on loopback and inspects
 * its content and sender, the other makes the send fail and reads the outcome from the returned
 * line.
 */
#include "trainer_link/local_network_priming.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <gtest/gtest.h>

namespace orvane {
namespace {

namespace asio = boost::asio;
using udp = asio::ip::udp;

TEST(PrimingDatagram, IsOneZeroByteFromAnEphemeralPort)
{
    asio::io_context context;
    // Port 0 lets the system pick a free port, which is read back below.
    udp::socket listener(context, udp::endpoint(asio::ip::address_v4::loopback(), 0));
    auto port = listener.local_endpoint().port();

    EXPECT_EQ(send_priming_datagram("127.0.0.1", port),
              "[prime-lnp] sent 1 bytes to 127.0.0.1:" + std::to_string(port));

    // Larger than the expected byte, so a longer datagram would show in the received size.
    unsigned char data[16];
    udp::endpoint sender;
    std::size_t n = listener.receive_from(asio::buffer(data), sender);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(data[0], 0);
    EXPECT_NE(sender.port(), 0);
    EXPECT_NE(sender.port(), port);
}

TEST(PrimingDatagram, AFailedSendIsOnlyLogged)
{
    // Broadcasting needs a socket option the priming never sets, so the system refuses.
    auto line = send_priming_datagram("255.255.255.255", 5353);
    EXPECT_EQ(line.rfind("[prime-lnp] send failed: ", 0), 0u) << line;
    // Being longer than the prefix means that a reason follows it.
    EXPECT_GT(line.size(), std::string("[prime-lnp] send failed: ").size());
}

} // namespace
} // namespace orvane
