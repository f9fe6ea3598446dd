#pragma once

namespace orvane {

// Sends one datagram to the multicast DNS group from a detached thread, so that the system's
// local-network permission is asked for at launch rather than in the middle of a ride.
void prime_local_network();

} // namespace orvane
