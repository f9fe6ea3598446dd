#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane {

// One IPv4 address of a network interface, as the system lists it.
struct InterfaceAddress {
    std::string interface_name;
    std::uint32_t address = 0; // host byte order
    bool up = false;
    bool loopback = false;
};

// The addresses among `listed` by which other devices on the local network reach this machine:
// private (10/8, 172.16/12, 192.168/16) and link-local (169.254/16) addresses of interfaces that
// are up, never loopback or public ones. Home networks first (192.168, then 10, 172.16, 169.254),
// each address once, as dotted quads.
std::vector<std::string> lan_addresses_among(const std::vector<InterfaceAddress>& listed);

// This machine's addresses on the local network now (getifaddrs).
std::vector<std::string> lan_addresses();

} // namespace orvane
