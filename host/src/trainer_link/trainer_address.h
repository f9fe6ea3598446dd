#pragma once

#include <boost/asio/ip/address.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Where a trainer application can be: an IP address literal on this machine or on the local
// network, that is loopback (127.0.0.0/8, ::1), private (10/8, 172.16/12, 192.168/16, fc00::/7)
// or link-local (169.254/16, fe80::/10, with or without a zone such as "%wlan0"). An IPv6
// literal may come in brackets; an IPv4-mapped IPv6 address is judged as its IPv4 address.
// Anything else (a host name, a public, unspecified or multicast address) is nothing: the
// service or a forged session cannot send the link to an arbitrary host, and no name is ever
// looked up.
std::optional<boost::asio::ip::address> trainer_address(std::string_view text);

// The address and port as a URL authority and Host header: "192.168.1.20:8080", or for IPv6
// "[fe80::1]:8080". A zone names an interface of this machine only, so it is left out.
std::string trainer_authority(const boost::asio::ip::address& address, std::uint16_t port);

} // namespace orvane
