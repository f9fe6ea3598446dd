/*
 * Passes one hand-made list of interfaces through lan_addresses_among and compares the text that
 * comes back, so both the choice of addresses and their order are checked.
 */
#include "browser_source/lan_addresses.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

constexpr std::uint32_t ip(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

TEST(LanAddresses, OnlyLocalNetworkAddressesOfInterfacesThatAreUpHomeNetworksFirst)
{
    const std::vector<InterfaceAddress> listed = {
        {"lo", ip(127, 0, 0, 1), true, true},          {"docker0", ip(172, 17, 0, 1), true, false},
        {"wg0", ip(10, 8, 0, 2), true, false},         {"wlan0", ip(192, 168, 1, 23), true, false},
        {"eth1", ip(192, 168, 7, 5), false, false},    // down
        {"eth2", ip(8, 8, 8, 8), true, false},         // public
        {"eth3", ip(172, 32, 0, 1), true, false},      // just past 172.16/12
        {"usb0", ip(169, 254, 10, 1), true, false},    // link-local
        {"wlan0:1", ip(192, 168, 1, 23), true, false}, // the same address again
    };
    EXPECT_EQ(lan_addresses_among(listed),
              (std::vector<std::string>{"192.168.1.23", "10.8.0.2", "172.17.0.1", "169.254.10.1"}));
    EXPECT_TRUE(lan_addresses_among({{"lo", ip(127, 0, 0, 1), true, true}}).empty());
}

} // namespace
} // namespace orvane
