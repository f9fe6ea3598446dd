/*
 * Feeds rows of text to trainer_address and checks which are accepted, then checks the text
 * trainer_authority builds from an accepted address and a port. The tests call the functions
 * directly and open no socket. A row's text goes into the failure trace, so that a failing row can
 * be told from its neighbours.
 */
#include "trainer_link/trainer_address.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(TrainerAddress, OnlyAddressLiteralsOnThisMachineOrTheLocalNetworkAreTargets)
{
    struct Case {
        std::string text;
        bool accepted;
    } cases[] = {
        // loopback, private and link-local IPv4
        {"127.0.0.1", true},
        {"127.200.0.9", true},
        {"10.1.2.3", true},
        {"172.16.0.1", true},
        {"172.31.255.255", true},
        {"192.168.1.20", true},
        {"169.254.3.4", true},
        // ... and IPv6: loopback, unique local, link-local with or without a zone, mapped IPv4
        {"::1", true},
        {"[::1]", true},
        {"fd12:3456::1", true},
        {"fc00::1", true},
        {"fe80::1", true},
        {"fe80::1%1", true},
        {"[fe80::1c:2d%1]", true},
        {"::ffff:192.168.1.2", true},
        // names are never looked up
        {"localhost", false},
        {"trainer.local", false},
        {"", false},
        // public, shared, unspecified, broadcast and multicast addresses
        {"8.8.8.8", false},
        {"172.15.255.255", false},
        {"172.32.0.1", false},
        {"192.169.0.1", false},
        {"100.64.0.1", false},
        {"0.0.0.0", false},
        {"255.255.255.255", false},
        {"224.0.0.251", false},
        {"::", false},
        {"2001:db8::1", false},
        {"fec0::1", false},
        {"ff02::1", false},
        {"::ffff:8.8.8.8", false},
        // anything that is not exactly one literal
        {"127.0.0.1:80", false},
        {"[127.0.0.1]", false},
        {"[::1", false},
        {" 10.0.0.1", false},
        {"10.0.0.1 ", false},
        {"10.1", false},
        {"010.0.0.1", false},
        {std::string("127.0.0.1\0.evil.example", 23), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trainer_address(c.text).has_value(), c.accepted);
    }
}

TEST(TrainerAddress, TheAuthorityBracketsIpv6AndLeavesTheZoneOut)
{
    // Input that already has brackets must not gain a second pair.
    struct Case {
        const char* text;
        std::uint16_t port;
        const char* authority;
    } cases[] = {
        {"192.168.1.20", 8080, "192.168.1.20:8080"},
        {"::1", 1, "[::1]:1"},
        {"[fd00::2]", 443, "[fd00::2]:443"},
        {"fe80::1%1", 81, "[fe80::1]:81"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto address = trainer_address(c.text);
        // Ends the test before a refused text is dereferenced below.
        ASSERT_TRUE(address);
        EXPECT_EQ(trainer_authority(*address, c.port), c.authority);
    }
    EXPECT_EQ(trainer_address("fe80::1%1")->to_v6().scope_id(), 1u) << "the zone still chooses the interface";
}

} // namespace
} // namespace orvane
