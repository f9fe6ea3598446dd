// The sign-in receiver answers on the loopback address alone: another machine on the network
// (or this one through any other of its addresses) cannot hand it tokens.
#include "oauth/loopback_receiver.h"
#include "support/recording_emitter.h"

#include "core/runtime.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <ifaddrs.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// This machine's IPv4 and IPv6 addresses other than loopback.
std::vector<asio::ip::address> other_addresses()
{
    std::vector<asio::ip::address> found;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return found;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr)
            continue;
        asio::ip::address address;
        if (a->ifa_addr->sa_family == AF_INET) {
            auto* in = reinterpret_cast<sockaddr_in*>(a->ifa_addr);
            address = asio::ip::address_v4(ntohl(in->sin_addr.s_addr));
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(a->ifa_addr);
            asio::ip::address_v6::bytes_type bytes;
            std::copy(std::begin(in6->sin6_addr.s6_addr), std::end(in6->sin6_addr.s6_addr), bytes.begin());
            address = asio::ip::address_v6(bytes, in6->sin6_scope_id);
        } else {
            continue;
        }
        if (!address.is_loopback())
            found.push_back(address);
    }
    ::freeifaddrs(list);
    return found;
}

bool connects(const asio::ip::address& address, std::uint16_t port)
{
    asio::io_context context;
    tcp::socket socket(context);
    boost::system::error_code ec;
    socket.connect({address, port}, ec);
    return !ec;
}

TEST(ReceiverAddress, OnlyLoopbackReachesIt)
{
    Runtime runtime{1};
    testing::RecordingEmitter emitter;
    auto started = SignInReceiver::start(runtime.executor(), emitter, "settings", "q7Vd0_5ZQm-3yJ8c1xKf2A",
                                         {std::chrono::milliseconds(200)});
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<SignInReceiver>>(started));
    auto port = std::get<std::unique_ptr<SignInReceiver>>(started)->port();

    for (const auto& address : other_addresses())
        EXPECT_FALSE(connects(address, port)) << address.to_string();
    EXPECT_FALSE(connects(asio::ip::address_v6::loopback(), port));
    // Still there for loopback: nothing above took its one connection.
    EXPECT_TRUE(connects(asio::ip::address_v4::loopback(), port));
}

} // namespace
} // namespace orvane
