#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

// Sends one datagram to the multicast DNS group from a detached thread, so that the system's
// local-network permission is asked for at launch rather than in the middle of a ride.
void prime_local_network();

// The work of that thread: one datagram of one zero byte from an ephemeral port to
// `address`:`port`, with multicast loopback off. Returns the "[prime-lnp] …" line to log.
std::string send_priming_datagram(std::string_view address, std::uint16_t port);

} // namespace orvane
